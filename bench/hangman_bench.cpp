// A hangman page on screen, offscreen at 960 × 1600, on a progress store in SQLite: a
// display tick while a game waits for a key (the per-tick handler stores tries left and
// the 27 key colours, none of them changed), a key press with the commit that follows it,
// and a page turn onto a hangman page brought to a painted frame.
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
constexpr double kLeastSwipeGapMs = 150;
const std::vector<int> kHangmanPages = {9, 16, 23, 31, 38, 45, 53, 60, 67, 75, 82, 89};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the writes that change a value: an idle tick must make none, so that the commit
// after it has nothing to do.
class ChangeCountingStore final : public ProgressStore {
  public:
    explicit ChangeCountingStore(std::unique_ptr<ProgressStore> inner) : inner_(std::move(inner)) {}
    std::optional<StoreValue> read(const QString& key) const override { return inner_->read(key); }
    void write(const QString& key, const StoreValue& value) override {
        if (counting && inner_->read(key) != value)
            ++changes;
        inner_->write(key, value);
    }
    void commit() override { inner_->commit(); }
    bool counting = false;
    int changes = 0;

  private:
    std::unique_ptr<ProgressStore> inner_;
};

struct OnScreen {
    OnScreen() : store(SqliteProgressStore::open(SqliteProgressStore::defaultFolder()).store) {
        store.write(QStringLiteral("nome"), QStringLiteral("Ana"));
        app = std::make_unique<Application>(loadedCourse(), store, sound);
        app->start();
        app->view().resize(960, 1600);
        if (!QTest::qWaitForWindowExposed(&app->view()))
            std::fprintf(stderr, "no window\n");
        while (!app->warmedUp())
            QCoreApplication::processEvents();
        frame = QImage(app->view().size(), QImage::Format_ARGB32_Premultiplied);
    }
    PageSequencer& course() { return app->course(); }
    double turnTo(int page) {
        const Clock::time_point pause = Clock::now();
        do
            QCoreApplication::processEvents();
        while (!app->lookedAhead() && msSince(pause) < kLeastSwipeGapMs);
        const Clock::time_point start = Clock::now();
        course().timeline().goTo(page);
        app->sync();
        QPainter painter(&frame);
        app->view().render(&painter);
        return msSince(start);
    }
    void press(const QString& name) {
        const QPointF centre = course().object(name).rect.center();
        course().pointerDown(centre);
        course().pointerUp(centre);
    }

    SilentSoundSystem sound;
    ChangeCountingStore store;
    std::unique_ptr<Application> app;
    QImage frame;
};

OnScreen& screen() {
    static OnScreen* running = new OnScreen;  // lives to the end; Qt tears down after main
    return *running;
}

void IdleTickOnHangmanPage(benchmark::State& state) {
    OnScreen& on = screen();
    on.turnTo(9);
    on.course().tick();  // the first tick begins the saved game
    on.store.changes = 0;
    on.store.counting = true;
    on.course().tick();
    on.store.counting = false;
    state.counters["changed_keys"] = on.store.changes;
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
        double pass = 0;
        for (int page : kHangmanPages) {
            on.turnTo(page - 1);
            const double ms = on.turnTo(page);
            times.push_back(ms);
            pass += ms;
        }
        state.SetIterationTime(pass / 1e3 / kHangmanPages.size());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}
BENCHMARK(PageTurnOntoHangmanPage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
