#pragma once

// What the benchmarks that put the course on screen share: the offscreen screen that holds
// a 960 × 1600 window, the application warmed up in such a window on a store of its own,
// the idle time between a learner's swipes and a page turn brought to a painted frame.
#include "app/application.h"
#include "app/sqlite_store.h"
#include "tests/support/loaded_course.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

namespace cuaderno {

using BenchClock = std::chrono::steady_clock;

// A learner's swipes come no closer than this; the application's idle work runs between.
constexpr double kLeastSwipeGapMs = 150;

inline double msSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The application on a SQLite store in a folder of its own, its window at 960 × 1600,
// after the idle work that follows start-up. `wrap` may put a store of its own between.
class CourseWindow {
  public:
    explicit CourseWindow(SoundSystem& sound) : CourseWindow(sound, nullptr) {}
    template <typename Wrap>
    CourseWindow(SoundSystem& sound, Wrap wrap)
        : sqlite_(SqliteProgressStore::open(folder_.path()).store) {
        ProgressStore* store = sqlite_.get();
        if constexpr (!std::is_same_v<Wrap, std::nullptr_t>)
            store = &wrap(*sqlite_);
        store->write(QStringLiteral("nome"), QStringLiteral("Ana"));
        store->commit();
        app = std::make_unique<Application>(loadedCourse(), *store, sound);
        app->start();
        app->view().resize(960, 1600);
        if (!QTest::qWaitForWindowExposed(&app->view()))
            std::fprintf(stderr, "no window\n");
        while (!app->warmedUp())
            QCoreApplication::processEvents();
        frame = QImage(app->view().size(), QImage::Format_ARGB32_Premultiplied);
    }

    PageSequencer& course() { return app->course(); }
    ProgressStore& sqlite() { return *sqlite_; }

    // What the learner's pause between two swipes gives the application: its idle work.
    void rest() {
        const BenchClock::time_point start = BenchClock::now();
        do
            QCoreApplication::processEvents();
        while (!app->lookedAhead() && msSince(start) < kLeastSwipeGapMs);
    }
    // The move, the view in step and the whole scene painted, in milliseconds.
    double turnTo(int page) {
        const BenchClock::time_point start = BenchClock::now();
        course().timeline().goTo(page);
        app->sync();
        QPainter painter(&frame);
        app->view().render(&painter);
        return msSince(start);
    }
    // As the window repaints a part of itself: only what lies in it is drawn.
    void paint(const QRect& area) {
        QPainter painter(&frame);
        app->view().QWidget::render(&painter, area.topLeft(), QRegion(area));
    }

    std::unique_ptr<Application> app;
    QImage frame;

  private:
    QTemporaryDir folder_;
    std::unique_ptr<SqliteProgressStore> sqlite_;
};

// Onto each page from the one before it, as a forward swipe comes: each turn's time in ms.
template <typename Screen, typename Pages>
std::vector<double> turnsFromThePageBefore(Screen& on, const Pages& pages) {
    std::vector<double> times;
    for (int page : pages) {
        on.turnTo(page - 1);
        times.push_back(on.turnTo(page));
    }
    return times;
}

// Offscreen on a screen that holds the whole 960 × 1600 window (unless the platform is
// chosen from outside), data in a scratch folder, then the benchmarks asked for.
inline int runOnTallScreen(int argc, char** argv) {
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
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace cuaderno
