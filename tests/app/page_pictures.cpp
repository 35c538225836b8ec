// Pictures of whole pages as a learner meets them, for the README and for looking at the
// view by eye: cuaderno-page-pictures FOLDER [SCALE] writes one PNG per scene into FOLDER,
// SCALE times the page's 480 × 800 units (1 unless given).
#include "app/qt_translations.h"
#include "tests/app/course_run.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace cuaderno {
namespace {

// A few display ticks, so that what the per-tick handlers keep in step is shown.
void settle(CourseRun& run) {
    for (int i = 0; i < 3; ++i) {
        run.course().tick();
        run.settle();
    }
}

// As "Acceder" or a forward swipe leaves it: the header's buttons and the welcome line.
void enter(CourseRun& run, int page) {
    run.course().timeline().goTo(page);
    for (const char* name : {"home_bt", "sair_bt", "menu_bt", "boasVindas"})
        run.course().stage().show(run.id(name));
    settle(run);
}

void press(CourseRun& run, const char* name) {
    run.tap(run.centreOf(name));
    settle(run);
}

struct Picture {
    const char* file;
    QString name;  // the learner's, stored before the start; none for a first start
    std::function<void(CourseRun&)> steps;
};

std::vector<Picture> pictures() {
    const QString name = QStringLiteral("Lucía");
    const auto onPage = [](int page) { return [page](CourseRun& run) { enter(run, page); }; };
    return {
        {"start-page.png", QString(), [](CourseRun&) {}},
        {"menu-page.png", name, onPage(2)},
        {"menu-chooser-open.png", name,
         [](CourseRun& run) {
             enter(run, 2);
             press(run, "sumario_obj");
         }},
        {"menu-credits.png", name,
         [](CourseRun& run) {
             enter(run, 2);
             press(run, "credito_bt");
         }},
        {"cover-page.png", name, onPage(25)},
        {"stage-page.png", name, onPage(32)},
        {"listening-page.png", name, onPage(4)},
        {"word-page.png", name, onPage(8)},
        {"hints-page.png", name,
         [](CourseRun& run) {
             enter(run, 8);
             press(run, "dicas8_bt");
         }},
        {"hints-credits.png", name,
         [](CourseRun& run) {
             enter(run, 8);
             press(run, "dicas8_bt");
             press(run, "instrucciones_bt");
         }},
        {"letter-page.png", name, onPage(35)},
        {"crossword-page.png", name, onPage(5)},
        {"choice-page.png", name, onPage(13)},
        {"dragdrop-page.png", name, onPage(80)},
        {"hangman-page.png", name, onPage(9)},
        {"result-page.png", QStringLiteral("María Guadalupe Fernández de la Santísi"), onPage(24)},
    };
}

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    using namespace cuaderno;
    QApplication qt(argc, argv);
    installSpanishQtTexts(qt);
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || scale < 1 || scale > 4) {
        std::fprintf(stderr, "usage: cuaderno-page-pictures FOLDER [SCALE]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const QSize window(480 * scale, 800 * scale);
    int failed = 0;
    for (const Picture& picture : pictures()) {
        CourseRun run(picture.name, window);
        picture.steps(run);
        settle(run);
        const QString file = folder.filePath(QString::fromLatin1(picture.file));
        if (!run.app().view().grab().save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
