// The multiple-choice pages on screen, offscreen at 960 × 1600: a page turn onto the page
// with the most groups (86, eight) and onto the one with the most options (13, fifteen),
// brought to a painted frame, the first visit reported on its own (first_ms); and the
// display tick that takes the options off once their page is left, with the view brought
// in step.
#include "app/application.h"
#include "app/silent_sound_system.h"
#include "app/sqlite_store.h"
#include "tests/support/loaded_course.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace cuaderno {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh application per benchmark, so that its first turn onto a page is a first visit.
class Window {
  public:
    Window() : store_(SqliteProgressStore::open(folder_.path()).store) {
        store_->write(QStringLiteral("nome"), QStringLiteral("Ana"));
        app_ = std::make_unique<Application>(loadedCourse(), *store_, sound_);
        app_->start();
        app_->view().resize(960, 1600);
        (void)QTest::qWaitForWindowExposed(&app_->view());
        while (!app_->warmedUp())
            QCoreApplication::processEvents();
        frame_ = QImage(app_->view().size(), QImage::Format_ARGB32_Premultiplied);
    }
    PageSequencer& course() { return app_->course(); }
    // What the learner's pause between two swipes gives the application: its idle work.
    void rest() {
        const Clock::time_point start = Clock::now();
        do
            QCoreApplication::processEvents();
        while (!app_->lookedAhead() && msSince(start) < 150);
    }
    // Not timed: onto the page, and one tick there.
    void stand(int page) {
        course().timeline().goTo(page);
        course().tick();
        app_->sync();
    }
    double turnTo(int page) {
        const Clock::time_point start = Clock::now();
        course().timeline().goTo(page);
        app_->sync();
        QPainter painter(&frame_);
        app_->view().render(&painter);
        return msSince(start);
    }
    double tick() {
        const Clock::time_point start = Clock::now();
        course().tick();
        app_->sync();
        return msSince(start);
    }

  private:
    QTemporaryDir folder_;
    SilentSoundSystem sound_;
    std::unique_ptr<SqliteProgressStore> store_;
    std::unique_ptr<Application> app_;
    QImage frame_;
};

void report(benchmark::State& state, std::vector<double> times) {
    state.counters["first_ms"] = times.front();
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}

// From the page before, as a swipe goes; the options of the visit before are gone. The
// learner came from the unit's cover, page by page, so the first turn is a first visit
// to this page, not the first page that the application paints.
void TurnOntoChoicePage(benchmark::State& state) {
    const int page = int(state.range(0));
    Window window;
    const int cover = 3 + 22 * (PageSequencer::unitOf(page) - 1);
    for (int before = cover; before < page; ++before) {
        window.stand(before);
        window.rest();
    }
    std::vector<double> times;
    for (auto _ : state) {
        window.stand(page - 1);
        window.rest();
        const double ms = window.turnTo(page);
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    report(state, times);
}
BENCHMARK(TurnOntoChoicePage)
    ->Arg(86)
    ->Arg(13)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first tick on the next page: every watcher takes its options off and detaches.
void TickThatTakesOptionsOff(benchmark::State& state) {
    const int page = int(state.range(0));
    Window window;
    std::vector<double> times;
    for (auto _ : state) {
        window.stand(page);
        window.rest();
        window.turnTo(page + 1);
        const double ms = window.tick();
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
    report(state, times);
}
BENCHMARK(TickThatTakesOptionsOff)
    ->Arg(86)
    ->Arg(13)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    // Offscreen, on the tests' screen that holds the whole 960 × 1600 window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CUADERNO_SCREEN_CONFIG);
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
