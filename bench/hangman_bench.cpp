// A hangman page on screen, offscreen at 960 × 1600, on a progress store in SQLite: a
// display tick while a game waits for a key (the per-tick handler stores tries left and
// the 27 key colours, none of them changed), a key press with the commit that follows it,
// and a page turn onto a hangman page brought to a painted frame.
#include "app/silent_sound_system.h"
#include "bench/course_window.h"
#include "engine/change_counting_store.h"

#include <algorithm>
#include <numeric>

namespace cuaderno {
namespace {

const std::vector<int> kHangmanPages = {9, 16, 23, 31, 38, 45, 53, 60, 67, 75, 82, 89};

// The store counts the writes that change a value: an idle tick must make none, so that
// the commit after it has nothing to do.
struct OnScreen {
    OnScreen()
        : window(sound, [this](ProgressStore& sqlite) -> ProgressStore& {
              store = std::make_unique<ChangeCountingStore>(sqlite);
              return *store;
          }) {}
    PageSequencer& course() { return window.course(); }
    // From wherever the course stands, after a learner's pause.
    double turnTo(int page) {
        window.rest();
        return window.turnTo(page);
    }
    void press(const QString& name) {
        const QPointF centre = course().object(name).rect.center();
        course().pointerDown(centre);
        course().pointerUp(centre);
    }

    SilentSoundSystem sound;
    std::unique_ptr<ChangeCountingStore> store;
    CourseWindow window;
};

OnScreen& screen() {
    static OnScreen* running = new OnScreen;  // lives to the end; Qt tears down after main
    return *running;
}

void IdleTickOnHangmanPage(benchmark::State& state) {
    OnScreen& on = screen();
    on.turnTo(9);
    on.course().tick();  // the first tick begins the saved game
    const quint64 before = on.store->changes();
    on.course().tick();
    state.counters["changed_keys"] = double(on.store->changes() - before);
    for (auto _ : state)
        on.course().tick();
}
BENCHMARK(IdleTickOnHangmanPage)->Unit(benchmark::kMicrosecond);

// A wrong key (its colour, tries left and the unit's counter stored and committed); the
// restart that six of them call for is not timed.
void WrongKeyPressWithCommit(benchmark::State& state) {
    OnScreen& on = screen();
    on.turnTo(16);
    on.course().tick();
    const QStringList wrong = {"a16", "b16", "c16", "f16", "g16", "h16"};
    int pressed = 0;
    for (auto _ : state) {
        if (pressed == int(wrong.size())) {
            state.PauseTiming();
            on.course().tick();
            on.press(QStringLiteral("reiniciar16_bt"));
            on.course().tick();
            pressed = 0;
            state.ResumeTiming();
        }
        on.press(wrong[pressed++]);
    }
}
BENCHMARK(WrongKeyPressWithCommit)->Unit(benchmark::kMicrosecond);

// A right key showing its letter in three slots, each stored and committed; the rest of
// the game and the restart that make the next press a first one again are not timed.
void RightKeyPressWithCommit(benchmark::State& state) {
    OnScreen& on = screen();
    on.turnTo(9);
    on.course().tick();
    for (auto _ : state) {
        on.press(QStringLiteral("l9"));
        state.PauseTiming();
        for (const char* key : {"y9", "o9", "m9", "e9", "a9", "u9", "z9"})
            on.press(QString::fromLatin1(key));
        on.course().tick();
        on.press(QStringLiteral("reiniciar9_bt"));
        on.course().tick();
        state.ResumeTiming();
    }
}
BENCHMARK(RightKeyPressWithCommit)->Unit(benchmark::kMicrosecond);

// From the page before onto each of the twelve, as a swipe would: the first visit to each,
// then later visits.
void PageTurnOntoHangmanPage(benchmark::State& state) {
    OnScreen& on = screen();
    std::vector<double> times;
    for (auto _ : state) {
        const std::vector<double> pass = turnsFromThePageBefore(on, kHangmanPages);
        times.insert(times.end(), pass.begin(), pass.end());
        state.SetIterationTime(std::accumulate(pass.begin(), pass.end(), 0.0) / 1e3 / pass.size());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}
BENCHMARK(PageTurnOntoHangmanPage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    return cuaderno::runOnTallScreen(argc, argv);
}
