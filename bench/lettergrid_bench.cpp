// The crossword pages: a check of page 5, all 51 cells wrong (51 counter changes and 51
// saved entries that change every time), handled with its commit to the SQLite store;
// and page turns onto the two largest grids, pages 5 and 85, painted at 960 × 1600, on
// their first visit and on later ones.
#include "app/silent_sound_system.h"
#include "bench/course_window.h"

#include <algorithm>

namespace cuaderno {
namespace {

// The application in a window of its own, on a store in a folder of its own.
struct GridsOnScreen {
    GridsOnScreen() : window(sound), app(window.app) {}
    // The move, the view in step and the frame painted, in seconds; the idle work between
    // a learner's swipes is left to run first, untimed.
    double turnTo(int page) {
        window.rest();
        return window.turnTo(page) / 1e3;
    }

    SilentSoundSystem sound;
    CourseWindow window;
    std::unique_ptr<Application>& app;
};

GridsOnScreen& screen() {
    static GridsOnScreen* running = new GridsOnScreen;  // Qt tears down after main
    return *running;
}

// The first visits to pages 5 and 85 come from their neighbours, as a swipe would; this
// runs before anything else enters them.
void TurnOntoTheLargestGrids(benchmark::State& state) {
    GridsOnScreen& on = screen();
    std::vector<double> first;
    std::vector<double> later;
    bool firstVisit = true;
    for (auto _ : state) {
        double pass = 0;
        for (const auto& [from, to] : {std::pair{4, 5}, std::pair{84, 85}}) {
            on.turnTo(from);
            const double seconds = on.turnTo(to);
            (firstVisit ? first : later).push_back(seconds * 1e3);
            if (firstVisit)
                state.counters[QStringLiteral("first_visit_%1_ms").arg(to).toStdString()] =
                    seconds * 1e3;
            pass += seconds;
        }
        firstVisit = false;
        state.SetIterationTime(pass / 2);
    }
    auto median = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0.0 : ms[ms.size() / 2];
    };
    state.counters["later_median_ms"] = median(later);
    state.counters["later_worst_ms"] =
        later.empty() ? 0.0 : *std::max_element(later.begin(), later.end());
}
BENCHMARK(TurnOntoTheLargestGrids)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

void CheckOfPageFiveAllWrong(benchmark::State& state) {
    GridsOnScreen& on = screen();
    on.turnTo(5);
    PageSequencer& course = on.app->course();
    const QPointF verify = course.object(u"verificar5").rect.center();
    std::vector<DisplayObject*> cells;
    for (ObjectId id : course.stage().stackingOrder()) {
        DisplayObject* o = course.stage().object(id);
        if (o->editable && o->name.startsWith(QLatin1String("letra5_")))
            cells.push_back(o);
    }
    bool q = false;
    for (auto _ : state) {
        q = !q;
        for (DisplayObject* cell : cells)
            cell->text = q ? QStringLiteral("q") : QStringLiteral("x");
        const BenchClock::time_point start = BenchClock::now();
        course.pointerDown(verify);  // the check, then the commit of what it changed
        state.SetIterationTime(msSince(start) / 1e3);
        course.pointerUp(verify);
    }
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(CheckOfPageFiveAllWrong)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    return cuaderno::runOnTallScreen(argc, argv);
}
