// The drag-and-drop pages on screen, offscreen at 960 × 1600: one tick of a drag (the
// follow and settle steps); one drag frame as the application makes it, the tick, the
// view brought in step and the moving tile's part of the window painted again; and a page
// turn onto each of the twelve pages, painted, on the first visit and on later ones.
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

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace cuaderno {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPages[] = {7, 14, 21, 29, 36, 43, 51, 58, 65, 73, 80, 87};
constexpr double kLeastSwipeGapMs = 150;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct OnScreen {
    OnScreen() {
        store = SqliteProgressStore::open(SqliteProgressStore::defaultFolder()).store;
        store->write(QStringLiteral("nome"), QStringLiteral("Ana"));
        app = std::make_unique<Application>(loadedCourse(), *store, sound);
        app->start();
        app->view().resize(960, 1600);
        if (!QTest::qWaitForWindowExposed(&app->view()))
            std::fprintf(stderr, "no window\n");
        while (!app->warmedUp())
            QCoreApplication::processEvents();
        frame = QImage(app->view().size(), QImage::Format_ARGB32_Premultiplied);
        paint(frame.rect());
    }
    double turnTo(int page) {
        const Clock::time_point pause = Clock::now();
        do
            QCoreApplication::processEvents();
        while (!app->lookedAhead() && msSince(pause) < kLeastSwipeGapMs);
        const Clock::time_point start = Clock::now();
        app->course().timeline().goTo(page);
        app->sync();
        paint(frame.rect());
        return msSince(start);
    }
    void paint(const QRect& area) {
        QPainter painter(&frame);
        // As the window repaints a part of itself: only what lies in it is drawn.
        app->view().QWidget::render(&painter, area.topLeft(), QRegion(area));
    }
    // Where an object lies on the window, in device pixels, with a pixel to spare.
    QRect onWindow(const QRectF& page) const {
        return app->view().mapFromScene(page).boundingRect().adjusted(-2, -2, 2, 2);
    }

    SilentSoundSystem sound;
    std::unique_ptr<ProgressStore> store;
    std::unique_ptr<Application> app;
    QImage frame;
};

OnScreen& screen() {
    static OnScreen* running = new OnScreen;  // lives to the end; Qt tears down after main
    return *running;
}

void report(benchmark::State& state, const std::vector<double>& times,
            const std::vector<int>& pages) {
    const auto worst = std::max_element(times.begin(), times.end());
    state.counters["worst_ms"] = *worst;
    state.counters["worst_page"] = pages[worst - times.begin()];
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
}

// From the page before, as a forward swipe comes; each page is new to the process the
// first time, so the first pass runs once.
void PageTurnOntoDragDrop(benchmark::State& state) {
    OnScreen& on = screen();
    static bool visited = false;
    const bool first = state.range(0) == 1;
    if (first && visited)
        return state.SkipWithError("a first visit happens once per process");
    std::vector<double> times;
    std::vector<int> pages;
    for (auto _ : state) {
        double pass = 0;
        for (int page : kPages) {
            on.turnTo(page - 1);
            const double ms = on.turnTo(page);
            times.push_back(ms);
            pages.push_back(page);
            pass += ms;
        }
        visited = true;
        state.SetIterationTime(pass / 1e3 / std::size(kPages));
    }
    report(state, times, pages);
}
BENCHMARK(PageTurnOntoDragDrop)
    ->ArgName("first")
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PageTurnOntoDragDrop)
    ->ArgName("first")
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A tile held and carried to and fro across the page, one pointer move per tick.
struct Carried {
    Carried(OnScreen& on, int page) : course(on.app->course()) {
        course.timeline().goTo(page);
        course.tick();
        tile = course.id(QStringLiteral("palavra%1_2").arg(page));
        course.pointerDown(course.stage().object(tile)->rect.center());
    }
    ~Carried() { course.pointerUp(course.pointer()); }
    void step() {
        x = x >= 400 ? 80 : x + 7;
        course.pointerMove(QPointF(x, 560 + (x % 40)));
    }
    PageSequencer& course;
    ObjectId tile = kNoObject;
    int x = 80;
};

void DragTick(benchmark::State& state) {
    Carried drag(screen(), int(state.range(0)));
    for (auto _ : state) {
        drag.step();
        drag.course.tick();
    }
}
BENCHMARK(DragTick)->Arg(7)->Arg(14)->Arg(51)->Arg(73)->Unit(benchmark::kMicrosecond);

// What the window repaints for a drag frame: the tile where it was and where it is now.
void DragFrame(benchmark::State& state) {
    OnScreen& on = screen();
    Carried drag(on, int(state.range(0)));
    for (auto _ : state) {
        const QRectF before = drag.course.stage().object(drag.tile)->rect;
        drag.step();
        drag.course.tick();
        on.app->sync();
        const QRectF after = drag.course.stage().object(drag.tile)->rect;
        on.paint(on.onWindow(before).united(on.onWindow(after)));
    }
}
BENCHMARK(DragFrame)->Arg(7)->Arg(14)->Arg(51)->Arg(73)->Unit(benchmark::kMicrosecond);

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
