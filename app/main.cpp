#include "app/application.h"
#include "app/deferred_sound_system.h"
#include "app/fonts_ahead.h"
#include "app/qt_translations.h"
#include "app/sound_module_loader.h"
#include "app/sqlite_store.h"
#include "content/content_error.h"

#include <QApplication>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kSoundAtTheLatestMs = 1000;

// For --measure-startup: milliseconds since the kernel started this process, to the
// resolution of its clock ticks.
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22; ++i)
        fields >> field;  // up to the start time, field 22
    unsigned long long startTicks = 0;
    fields >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6 - startTicks * 1e3 / sysconf(_SC_CLK_TCK);
}

std::string peakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream in(line.substr(6));
            double kib = 0;
            in >> kib;
            char text[32];
            std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024);
            return text;
        }
    }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    // Recordings come and go as pages are turned: their large buffers go back to the
    // system when they are freed, rather than growing the heap for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The course content needs nothing of Qt's start, so it is read meanwhile.
    std::future<cuaderno::CourseContent> reading =
        std::async(std::launch::async, [] { return cuaderno::CourseContent::load(); });
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cuaderno"));
    QApplication::setApplicationDisplayName(QStringLiteral("Cuaderno"));
    // The installed desktop entry, so that the desktop shows the window with its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("cuaderno"));
    cuaderno::installSpanishQtTexts(qt);
    // Joined when main ends, an early return included.
    const std::jthread fontsAhead(&cuaderno::prepareFontsAhead);
    const bool measureStartup = qt.arguments().contains(QStringLiteral("--measure-startup"));

    const QString folder = cuaderno::SqliteProgressStore::defaultFolder();
    cuaderno::SqliteProgressStore::OpenResult opened = cuaderno::SqliteProgressStore::open(folder);
    // The store has said why on standard error: another Cuaderno holds it.
    if (!opened.store)
        return 1;

    std::unique_ptr<cuaderno::CourseContent> content;
    std::unique_ptr<cuaderno::Application> app;
    // The sound comes once the window is up; what the first page plays waits for it.
    const QString soundModule = cuaderno::soundModulePath();
    cuaderno::DeferredSoundSystem sound(
        [soundModule] { return cuaderno::loadSoundModule(soundModule); },
        [soundModule] { cuaderno::preloadSoundModule(soundModule); });
    try {
        content = std::make_unique<cuaderno::CourseContent>(reading.get());
        app = std::make_unique<cuaderno::Application>(*content, *opened.store, sound);
    } catch (const cuaderno::ContentError& error) {
        std::fprintf(stderr, "cuaderno: the course content is damaged: %s\n", error.what());
        return 2;
    }

    app->view().onFirstFrame = [&app, &sound, measureStartup] {
        QTimer::singleShot(0, app.get(), [&app, &sound, measureStartup] {
            if (measureStartup) {
                // The first frame has been painted and handed to the window system.
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first frame: %.0f ms\nframe at: %lld ns\nVmHWM: %s\n",
                            msSinceProcessStart(), now.tv_sec * 1'000'000'000LL + now.tv_nsec,
                            peakMemory().c_str());
                std::fflush(stdout);
            }
            sound.ready();
            if (measureStartup) {
                // Brought up all the same, so that a run that only measures still tells of a
                // missing module or recording.
                sound.makeNow();
                app->requestExit();
            }
        });
    };
    // A window that is never painted (hidden at its start) does not keep the course silent.
    QTimer::singleShot(kSoundAtTheLatestMs, app.get(), [&sound] { sound.ready(); });
    // The store's own tidying (folding its log into the database, saving again where it
    // could not) runs between events, never inside one, and seldom enough to let an idle
    // course sleep.
    QTimer storeTidying;
    storeTidying.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&storeTidying, &QTimer::timeout,
                     [&opened] { opened.store->workInIdleTime(); });
    storeTidying.start(5000);
    app->start();
    const int status = qt.exec();
    app.reset();
    return status;
}
