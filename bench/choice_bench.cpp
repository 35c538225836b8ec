// The multiple-choice pages on screen, offscreen at 960 × 1600: a page turn onto the page
// with the most groups (86, eight) and onto the one with the most options (13, fifteen),
// brought to a painted frame, the first visit reported on its own (first_ms); and the
// display tick that takes the options off once their page is left, with the view brought
// in step.
#include "app/silent_sound_system.h"
#include "bench/course_window.h"

#include <algorithm>

namespace cuaderno {
namespace {

// A fresh application per benchmark, so that its first turn onto a page is a first visit.
class Window {
  public:
    Window() : window_(sound_) {}
    PageSequencer& course() { return window_.course(); }
    void rest() { window_.rest(); }
    // Not timed: onto the page, and one tick there.
    void stand(int page) {
        course().timeline().goTo(page);
        course().tick();
        window_.app->sync();
    }
    double turnTo(int page) { return window_.turnTo(page); }
    double tick() {
        const BenchClock::time_point start = BenchClock::now();
        course().tick();
        window_.app->sync();
        return msSince(start);
    }

  private:
    SilentSoundSystem sound_;
    CourseWindow window_;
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
    // The frame painted once, as a window's is long before the learner turns a page: the
    // first turn measured is the application's, not the first writes to a fresh buffer.
    window.turnTo(page - 1);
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
    return cuaderno::runOnTallScreen(argc, argv);
}
