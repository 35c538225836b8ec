// The course on screen at 960 × 1600, offscreen, with the real sound system (test.sh's
// null sink serves; with no sound server the course runs silent and the figures say so):
// the learner's path through all 90 pages, page turns by flick, chooser and button,
// each timed from its input to the painted frame; the memory that the path leaves; the
// display tick on the heaviest page of each kind; and the application left idle.
//
// Between two turns the event loop runs as it would between a learner's swipes, which
// come no closer than about 150 ms: the frame reaches the window and the application does
// its idle work. "Back to back" turns leave it no time at all.
//   XDG_RUNTIME_DIR=<its folder> QT_QPA_PLATFORM=offscreen build/bin/bench_view
#include "app/pointer_input.h"
#include "app/qt_sound_system.h"
#include "bench/course_window.h"
#include "bench/learner_path.h"
#include "bench/process_figures.h"

#include <QAudioDevice>
#include <QComboBox>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace cuaderno {
namespace {

using Clock = BenchClock;

QtSoundSystem& sound() {
    static QtSoundSystem* shared = new QtSoundSystem(QtSoundSystem::defaultFolder());
    return *shared;
}

// One run of the application with a store of its own, its window at 960 × 1600.
struct OnScreen {
    OnScreen()
        : window(sound(),
                 [](ProgressStore& store) -> ProgressStore& {
                     store.write(QStringLiteral("frame"), qint64(2));
                     return store;
                 }),
          app(window.app) {
        // The learner's first page turn comes long after the idle work that follows start-up.
        paint();
        idle();
    }

    PageSequencer& course() { return app->course(); }
    QPointF onViewport(QPointF page) {
        const QSize area = app->view().viewport()->size();
        const double scale = std::min(area.width() / 480.0, area.height() / 800.0);
        const QPointF origin((area.width() - 480 * scale) / 2, (area.height() - 800 * scale) / 2);
        return origin + page * scale;
    }
    void mouse(QEvent::Type type, QPointF page) {
        QWidget* viewport = app->view().viewport();
        const QPointF at = onViewport(page);
        const bool held = type != QEvent::MouseButtonRelease;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(clockMs);
        QApplication::sendEvent(viewport, &event);
    }
    // A learner swipes where nothing on the page takes the press: the first such row.
    double freeRow() {
        const Stage& stage = course().stage();
        for (double y : {400.0, 770.0, 250.0, 600.0, 700.0, 300.0, 500.0}) {
            const DisplayObject* hit = stage.object(stage.hitTest({400, y}));
            if (!hit || (!actsAtPress(hit->kind) && !hit->editable &&
                         hit->kind != ObjectKind::Chooser && hit->kind != ObjectKind::PushButton))
                return y;
        }
        return 400;
    }
    void flick() {
        clockMs += 1000;
        const double y = freeRow();
        const QPointF track[] = {{400, y}, {340, y + 2}, {260, y + 5}, {200, y + 6}};
        mouse(QEvent::MouseButtonPress, track[0]);
        for (int i = 1; i < 4; ++i) {
            clockMs += 16;
            mouse(QEvent::MouseMove, track[i]);
        }
        clockMs += 16;
        mouse(QEvent::MouseButtonRelease, track[3]);
    }
    void tap(QStringView name) {
        clockMs += 1000;
        const QPointF at = course().stage().object(course().stage().find(name))->rect.center();
        mouse(QEvent::MouseButtonPress, at);
        clockMs += 80;
        mouse(QEvent::MouseButtonRelease, at);
    }
    void choose(int unit) {
        auto* chooser = qobject_cast<QComboBox*>(app->stageView().widgetOf(course().menu.chooser));
        if (!chooser)
            return;
        chooser->setCurrentIndex(unit - 1);
        emit chooser->activated(unit - 1);
    }

    // The step, its tick, the view brought in step and the whole frame painted.
    double timed(const LearnerStep& step) {
        const Clock::time_point start = Clock::now();
        switch (step.gesture) {
            case LearnerStep::Flick:
                flick();
                break;
            case LearnerStep::Tap:
                tap(step.target);
                break;
            case LearnerStep::Choose:
                choose(step.unit);
                break;
        }
        while (app->frameDue())
            QCoreApplication::processEvents();
        // The frame the application paints itself, as soon as the scene has taken the
        // tick's changes; a tick that changed nothing on screen paints none. A repaint
        // forced before the scene took them would leave the application's own paint for
        // the next turn, which back to back would then pay for two frames.
        QCoreApplication::sendPostedEvents();
        return msSince(start);
    }
    // Until the idle work is done, for no longer than a learner leaves between swipes.
    void idle() { window.rest(); }
    // The whole viewport painted at once.
    void paint() { app->view().viewport()->repaint(); }

    CourseWindow window;
    std::unique_ptr<Application>& app;
    quint64 clockMs = 0;
};

struct Turns {
    std::map<QString, std::vector<double>> byKind;
    std::vector<double> all;
    double worst = 0;
    int worstPage = 0;
    qint64 soundGaps = 0;  // times the audio output ran dry with sound still to give
};

// One walk of the whole path; false when a step did not lead where the path says.
bool walk(OnScreen& on, bool learnerPace, Turns& turns, benchmark::State& state) {
    const qint64 gapsBefore = sound().gaps();
    for (const LearnerStep& step : learnerPath()) {
        if (learnerPace)
            on.idle();
        const double ms = on.timed(step);
        if (on.course().page() != step.page) {
            state.SkipWithError(qPrintable(QStringLiteral("the path reached page %1, not %2")
                                               .arg(on.course().page())
                                               .arg(step.page)));
            return false;
        }
        const QString kind = step.gesture == LearnerStep::Choose
                                 ? QStringLiteral("chooser")
                                 : loadedCourse().page(step.page).kind;
        turns.byKind[kind].push_back(ms);
        turns.all.push_back(ms);
        if (ms > turns.worst) {
            turns.worst = ms;
            turns.worstPage = step.page;
        }
    }
    turns.soundGaps += sound().gaps() - gapsBefore;
    return true;
}

double percentile(std::vector<double> times, int percent) {
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * percent / 100)];
}

void report(benchmark::State& state, const Turns& turns, const char* title,
            const std::string& prefix = {}) {
    state.counters[prefix + "median_ms"] = percentile(turns.all, 50);
    state.counters[prefix + "p90_ms"] = percentile(turns.all, 90);
    state.counters[prefix + "worst_ms"] = turns.worst;
    state.counters[prefix + "worst_page"] = turns.worstPage;
    state.counters[prefix + "sound_gaps"] = double(turns.soundGaps);
    state.counters["sound"] = !QMediaDevices::defaultAudioOutput().isNull();
    std::fprintf(stderr, "%s, ms by page kind: median / p90 / worst (turns)\n", title);
    for (const auto& [kind, times] : turns.byKind) {
        std::fprintf(stderr, "  %-12s %6.2f %6.2f %6.2f (%zu)\n", qPrintable(kind),
                     percentile(times, 50), percentile(times, 90),
                     *std::max_element(times.begin(), times.end()), times.size());
    }
}

// Figures of one application's whole life: first visits at a learner's pace, then later
// visits at a learner's pace and back to back, with the memory at each stage.
void LearnerPathFirstVisits(benchmark::State& state) {
    for (auto _ : state) {
        OnScreen on;
        const ProcessFigures started = ProcessFigures::now();
        Turns first;
        if (!walk(on, true, first, state))
            return;
        on.idle();
        const ProcessFigures walked = ProcessFigures::now();
        state.SetIterationTime(percentile(first.all, 50) / 1e3);
        report(state, first, "first visits, at a learner's pace");
        state.counters["rss_start_MiB"] = started.residentMiB;
        state.counters["rss_walked_MiB"] = walked.residentMiB;
        state.counters["peak_start_MiB"] = started.peakMiB;
        state.counters["peak_walked_MiB"] = walked.peakMiB;
        state.counters["kept_sound_MiB"] = sound().keptBytes() / 1048576.0;
    }
}
BENCHMARK(LearnerPathFirstVisits)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LearnerPathLaterVisits(benchmark::State& state) {
    for (auto _ : state) {
        OnScreen on;
        Turns ignored, later;
        if (!walk(on, true, ignored, state) || !walk(on, true, later, state))
            return;
        state.SetIterationTime(percentile(later.all, 50) / 1e3);
        report(state, later, "later visits, at a learner's pace");
        state.counters["rss_MiB"] = ProcessFigures::now().residentMiB;
        state.counters["peak_MiB"] = ProcessFigures::now().peakMiB;
    }
}
BENCHMARK(LearnerPathLaterVisits)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LearnerPathBackToBack(benchmark::State& state) {
    for (auto _ : state) {
        OnScreen on;
        Turns first, later;
        if (!walk(on, false, first, state) || !walk(on, false, later, state))
            return;
        state.SetIterationTime(percentile(first.all, 50) / 1e3);
        report(state, first, "first visits, back to back", "first_");
        report(state, later, "later visits, back to back", "later_");
    }
}
BENCHMARK(LearnerPathBackToBack)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tick as the timer runs it, handlers and view, on the page of each kind that holds
// the most objects.
void TickOnTheHeaviestPageOfEachKind(benchmark::State& state) {
    OnScreen on;
    std::map<QString, std::pair<int, int>> heaviest;  // kind: objects, page
    for (const LearnerStep& step : learnerPath()) {
        on.timed(step);
        const QString kind = loadedCourse().page(step.page).kind;
        const int objects = on.course().stage().size();
        if (objects > heaviest[kind].first)
            heaviest[kind] = {objects, step.page};
    }
    std::fprintf(stderr, "a tick with the view in step, by page kind (heaviest page):\n");
    double slowest = 0;
    for (auto _ : state) {
        for (const auto& [kind, weight] : heaviest) {
            on.course().timeline().goTo(weight.second);
            on.app->sync();
            constexpr int kTicks = 2000;
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kTicks; ++i) {
                on.course().tick();
                on.app->sync();
            }
            const double us = msSince(start) * 1e3 / kTicks;
            slowest = std::max(slowest, us);
            std::fprintf(stderr, "  %-12s page %2d, %3d objects: %.2f µs\n", qPrintable(kind),
                         weight.second, weight.first, us);
        }
        state.SetIterationTime(slowest / 1e6);
    }
    state.counters["slowest_us"] = slowest;
}
BENCHMARK(TickOnTheHeaviestPageOfEachKind)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Left alone on page 8, after its page turn: how often the process wakes, and how much
// of a core it uses.
void IdleOnAPageWhereNothingMoves(benchmark::State& state) {
    OnScreen on;
    for (const LearnerStep& step : learnerPath()) {
        on.timed(step);
        if (step.page == 8)
            break;
    }
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    constexpr int kSeconds = 60;  // an idle minute
    for (auto _ : state) {
        const ProcessFigures before = ProcessFigures::now();
        QEventLoop loop;
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const ProcessFigures after = ProcessFigures::now();
        state.SetIterationTime(kSeconds);
        state.counters["wakeups_per_s"] = double(after.wakeupsSince(before)) / kSeconds;
        state.counters["cpu_percent"] = (after.cpuSeconds - before.cpuSeconds) * 100 / kSeconds;
        state.counters["ticking"] = on.app->ticking();
        for (auto it = after.wakeupsByThread.begin(); it != after.wakeupsByThread.end(); ++it) {
            const qint64 woke = it.value() - before.wakeupsByThread.value(it.key());
            if (woke > kSeconds)
                std::fprintf(stderr, "  %s woke %lld times\n", qPrintable(it.key()), woke);
        }
    }
}
BENCHMARK(IdleOnAPageWhereNothingMoves)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    // As the application does: large buffers go back to the system when they are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return cuaderno::runOnTallScreen(argc, argv);
}
