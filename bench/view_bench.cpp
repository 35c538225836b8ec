// The course on screen, offscreen at 960 × 1600: a page turn brought to a painted frame,
// on a first visit and on a later one; one display tick with every page's handlers
// attached; and the application's own start-up, to its first painted frame.
//
// Between page turns the event loop runs as it would between a learner's swipes, which
// come no closer than about 150 ms: the frame reaches the window and the application does
// its idle work, drawing the pictures of the pages one move away. It runs until that work
// is done, never for longer than the gap between two swipes; only the turn is timed.
#include "app/application.h"
#include "app/silent_sound_system.h"
#include "app/sqlite_store.h"
#include "tests/support/loaded_course.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace cuaderno {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLeastSwipeGapMs = 150;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct OnScreen {
    OnScreen() {
        store = SqliteProgressStore::open(SqliteProgressStore::defaultFolder()).store;
        store->write(QStringLiteral("nome"), QStringLiteral("Ana"));
        app = std::make_unique<Application>(content(), *store, sound);
        app->start();
        app->view().resize(960, 1600);
        if (!QTest::qWaitForWindowExposed(&app->view()))
            std::fprintf(stderr, "no window\n");
        // The learner's first page turn comes long after the idle work that follows start-up.
        while (!app->warmedUp())
            QCoreApplication::processEvents();
        frame = QImage(app->view().size(), QImage::Format_ARGB32_Premultiplied);
        paint();
    }
    static const CourseContent& content() { return loadedCourse(); }
    // The move, the view brought in step and the whole frame painted, after a pause.
    double turnTo(int page) {
        idle();
        // Back to the first page is the home button's move, which also has the next visit
        // to page 2 show the unit menu rather than go on where the learner left off.
        if (page == Timeline::kFirstPage)
            store->write(QStringLiteral("frame"), qint64(2));
        const Clock::time_point start = Clock::now();
        app->course().timeline().goTo(page);
        app->sync();
        paint();
        return msSince(start);
    }
    // Until the idle work is done, for no longer than a learner leaves between swipes.
    void idle() {
        const Clock::time_point start = Clock::now();
        do
            QCoreApplication::processEvents();
        while (!app->lookedAhead() && msSince(start) < kLeastSwipeGapMs);
    }
    void paint() {
        QPainter painter(&frame);
        app->view().render(&painter);
    }

    SilentSoundSystem sound;
    std::unique_ptr<ProgressStore> store;
    std::unique_ptr<Application> app;
    QImage frame;
    bool visitedAll = false;
};

OnScreen& screen() {
    static OnScreen* running = new OnScreen;  // lives to the end; Qt tears down after main
    return *running;
}

// The process's peak resident memory so far.
double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void report(benchmark::State& state, std::vector<double> times, const std::vector<int>& pages) {
    const auto worst = std::max_element(times.begin(), times.end());
    state.counters["worst_ms"] = *worst;
    state.counters["worst_page"] = pages[worst - times.begin()];
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["p90_ms"] = sorted[sorted.size() * 9 / 10];
}

// Page 1 was first shown at start-up; every other page is entered here for the first
// time, so this runs once.
void PageTurnFirstVisit(benchmark::State& state) {
    OnScreen& on = screen();
    if (on.visitedAll) {
        state.SkipWithError("pages are visited for the first time only once per process");
        return;
    }
    std::vector<double> times;
    std::vector<int> pages;
    for (auto _ : state) {
        for (int page = 2; page <= 90; ++page) {
            times.push_back(on.turnTo(page));
            pages.push_back(page);
        }
        on.visitedAll = true;
        state.SetIterationTime(std::accumulate(times.begin(), times.end(), 0.0) / 1e3 /
                               times.size());
    }
    report(state, times, pages);
}
BENCHMARK(PageTurnFirstVisit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PageTurnLaterVisit(benchmark::State& state) {
    OnScreen& on = screen();
    if (!on.visitedAll) {
        for (int page = 2; page <= 90; ++page)
            on.turnTo(page);
        on.visitedAll = true;
    }
    std::vector<double> times;
    std::vector<int> pages;
    for (auto _ : state) {
        double pass = 0;
        for (int page = 1; page <= 90; ++page) {
            const double ms = on.turnTo(page);
            times.push_back(ms);
            pages.push_back(page);
            pass += ms;
        }
        state.SetIterationTime(pass / 1e3 / 90);
    }
    report(state, times, pages);
    // With every page shown: what the pictures kept for later visits cost.
    state.counters["VmHWM_MiB"] = peakMiB();
}
BENCHMARK(PageTurnLaterVisit)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void DisplayTick(benchmark::State& state) {
    OnScreen& on = screen();
    if (!on.visitedAll) {
        for (int page = 2; page <= 90; ++page)
            on.turnTo(page);
        on.visitedAll = true;
    }
    on.turnTo(50);
    PageSequencer& course = on.app->course();
    for (auto _ : state)
        course.tick();
}
BENCHMARK(DisplayTick)->Unit(benchmark::kMicrosecond);

// The tick as the timer runs it: the handlers, then the view compared with the stage.
void DisplayTickWithSync(benchmark::State& state) {
    OnScreen& on = screen();
    on.turnTo(50);
    for (auto _ : state) {
        on.app->course().tick();
        on.app->sync();
    }
}
BENCHMARK(DisplayTickWithSync)->Unit(benchmark::kMicrosecond);

// The application started afresh with --measure-startup: it prints the time from its
// own start to its first painted frame and its peak memory, then ends.
void StartupToFirstFrame(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    double firstFrame = 0, peak = 0, wall = 0;
    int runs = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0)
            return state.SkipWithError("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char program[] = CUADERNO_APP;
        char flag[] = "--measure-startup";
        char* argv[] = {program, flag, nullptr};
        const Clock::time_point start = Clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, program, &actions, nullptr, argv, environ) != 0)
            return state.SkipWithError("the application could not be started");
        close(out[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, size_t(n));
            if (text.find("VmHWM") != std::string::npos)
                break;
        }
        const double ms = msSince(start);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        double own = 0, mib = 0;
        if (std::sscanf(text.c_str(), "first frame: %lf ms\nVmHWM: %lf MiB", &own, &mib) != 2)
            return state.SkipWithError("the application printed no measurement");
        state.SetIterationTime(ms / 1e3);
        firstFrame += own;
        peak = std::max(peak, mib);
        wall += ms;
        ++runs;
    }
    state.counters["own_first_frame_ms"] = firstFrame / runs;
    state.counters["spawn_to_frame_ms"] = wall / runs;
    state.counters["VmHWM_MiB"] = peak;
}
BENCHMARK(StartupToFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    // Offscreen, on a screen that holds the whole 960 × 1600 window.
    QTemporaryDir scratch;
    const QString config = scratch.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens": [{"name": "tall", "x": 0, "y": 0, "width": 1080,
                       "height": 1920, "logicalDpi": 96, "logicalBaseDpi": 96}],
                      "windowFrameMargins": false})");
        file.close();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
