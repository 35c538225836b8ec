// The drag-and-drop pages on screen, offscreen at 960 × 1600: one tick of a drag (the
// follow and settle steps); one drag frame as the application makes it, the tick, the
// view brought in step and the moving tile's part of the window painted again; and a page
// turn onto each of the twelve pages, painted, on the first visit and on later ones.
#include "app/silent_sound_system.h"
#include "bench/course_window.h"

#include <algorithm>
#include <numeric>

namespace cuaderno {
namespace {

constexpr int kPages[] = {7, 14, 21, 29, 36, 43, 51, 58, 65, 73, 80, 87};

struct OnScreen {
    OnScreen() : window(sound), app(window.app) { paint(window.frame.rect()); }
    // After a learner's pause, the move, the view in step and the window painted.
    double turnTo(int page) {
        window.rest();
        const BenchClock::time_point start = BenchClock::now();
        app->course().timeline().goTo(page);
        app->sync();
        paint(window.frame.rect());
        return msSince(start);
    }
    void paint(const QRect& area) { window.paint(area); }
    // Where an object lies on the window, in device pixels, with a pixel to spare.
    QRect onWindow(const QRectF& page) const {
        return app->view().mapFromScene(page).boundingRect().adjusted(-2, -2, 2, 2);
    }

    SilentSoundSystem sound;
    CourseWindow window;
    std::unique_ptr<Application>& app;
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
        const std::vector<double> pass = turnsFromThePageBefore(on, kPages);
        times.insert(times.end(), pass.begin(), pass.end());
        pages.insert(pages.end(), std::begin(kPages), std::end(kPages));
        visited = true;
        state.SetIterationTime(std::accumulate(pass.begin(), pass.end(), 0.0) / 1e3 / pass.size());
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
    return cuaderno::runOnTallScreen(argc, argv);
}
