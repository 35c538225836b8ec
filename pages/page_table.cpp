/*
 * Wires each page's kind, as the content names it, to the code that runs it. registerCoursePages
 * checks the shell's shared objects, then takes the pages in number order: it checks the objects a
 * shell page's routine needs, picks a branch by kind and hands the sequencer a set-up routine.
 * Exercise kinds get a page object built from their record and kept in Pages, while shell kinds
 * bind only the course and, where needed, the page number. The routines hold plain references and
 * pointers, so the course and the returned object must both outlive any run of them.
 */
#include "pages/page_table.h"

#include "pages/hangman/hangman_page.h"
#include "pages/choice/choice_page.h"
#include "pages/lettergrid/letter_grid_page.h"
#include "pages/dragdrop/drag_drop_page.h"
#include "pages/typed/typed_answer_page.h"
#include "shell/listening_page.h"
#include "shell/shell_pages.h"

#include <vector>

namespace cuaderno {

namespace {

// Each page object sits behind its own unique_ptr, so its address stays the same when a vector
// grows. The set-up routines rely on that, because they keep raw pointers to these objects.
class Pages final : public CoursePages {
  public:
    std::vector<std::unique_ptr<TypedAnswerPage>> typedAnswer;
    std::vector<std::unique_ptr<HangmanPage>> hangman;
    std::vector<std::unique_ptr<ChoicePage>> choice;
    std::vector<std::unique_ptr<LetterGridPage>> letterGrid;
    std::vector<std::unique_ptr<DragDropPage>> dragDrop;
};

// What the shell's own routines touch must be laid out, or start-up stops here rather
// than a learner's press failing later.
void checkShellLayout(const CourseContent& content) {
    const QStringList shared = {"home_bt",          "menu_bt",    "sair_bt",  "credito_bt",
                                "instrucciones_bt", "boasVindas", "pontoTx",  "pontoTx2",
                                "pontoTx3",         "pontoTx4",   "dicas_mc", "creditos_mc",
                                "voltar_bt"};
    // The loop stops at the first missing name, so one error names one object even when several
    // are absent.
    for (const QString& name : shared) {
        if (!holdsObject(content.shellObjects, name))
            throw ContentError(QStringLiteral("shell.json"), QStringLiteral("objects"),
                               QStringLiteral("an object named %1").arg(name));
    }
}

// Names the objects that must be on a shell page of the given kind. A listening page 4, for
// example, needs dicas4_bt and botao4_1 to botao4_4. Kinds not listed here yield an empty list,
// which asks for nothing.
QStringList objectsOfShellPage(const QString& kind, int page) {
    const QString n = QString::number(page);
    if (kind == QLatin1String("start"))
        return {"nome_mc", "nome_tx", "nome_bt"};
    if (kind == QLatin1String("unitResult"))
        return {"texto" + n + "_1", "texto" + n + "_2"};
    if (kind == QLatin1String("listening")) {
        QStringList names = {"dicas" + n + "_bt"};
        for (int k = 1; k <= 4; ++k)
            names << QStringLiteral("botao%1_%2").arg(page).arg(k);
        return names;
    }
    return {};
}

}  // namespace

std::unique_ptr<CoursePages> registerCoursePages(PageSequencer& course) {
    auto pages = std::make_unique<Pages>();
    checkShellLayout(course.content());
    for (int page = 1; page <= 90; ++page) {
        const QString& kind = course.content().page(page).kind;
        requireObjects(course.content().page(page), objectsOfShellPage(kind, page));
        PageSequencer::SetUpRoutine routine;
        if (kind == QLatin1String("start")) {
            routine = [&course] { setUpStartPage(course); };
        } else if (kind == QLatin1String("menu")) {
            routine = [&course] { setUpUnitMenu(course); };
        } else if (kind == QLatin1String("unitCover") || kind == QLatin1String("stageCover")) {
            routine = [&course, page] { setUpCoverPage(course, page); };
        } else if (kind == QLatin1String("listening")) {
            routine = [&course, page] { setUpListeningPage(course, page); };
        } else if (kind == QLatin1String("wordAnswer") || kind == QLatin1String("letterDigit")) {
            // The record is read before the page object is made, so a ContentError leaves no
            // half-built page in the vector.
            TypedAnswerRecord record = TypedAnswerRecord::read(course.content().page(page));
            auto& typed = pages->typedAnswer.emplace_back(
                std::make_unique<TypedAnswerPage>(course, std::move(record)));
            // Captures the object's own address. The reference from emplace_back names a slot in
            // the vector and would dangle once a later page made the vector grow.
            routine = [typed = typed.get()] { typed->setUp(); };
        } else if (kind == QLatin1String("hangman")) {
            HangmanRecord record = HangmanRecord::read(course.content().page(page));
            auto& game = pages->hangman.emplace_back(
                std::make_unique<HangmanPage>(course, std::move(record)));
            routine = [game = game.get()] { game->setUp(); };
        } else if (kind == QLatin1String("choice")) {
            OptionGroupsRecord record = OptionGroupsRecord::read(course.content().page(page));
            // The new page is handed the list it is about to join: while its constructor runs, the
            // list holds only the choice pages before it. The list lives inside the heap-allocated
            // Pages, so its address survives the return below.
            auto& choice = pages->choice.emplace_back(
                std::make_unique<ChoicePage>(course, std::move(record), pages->choice));
            routine = [choice = choice.get()] { choice->setUp(); };
        } else if (kind == QLatin1String("letterGrid")) {
            LetterGridRecord record = LetterGridRecord::read(course.content().page(page));
            auto& grid = pages->letterGrid.emplace_back(
                std::make_unique<LetterGridPage>(course, std::move(record)));
            routine = [grid = grid.get()] { grid->setUp(); };
        } else if (kind == QLatin1String("dragDrop")) {
            DragDropRecord record = DragDropRecord::read(course.content().page(page));
            auto& dragDrop = pages->dragDrop.emplace_back(
                std::make_unique<DragDropPage>(course, std::move(record)));
            routine = [dragDrop = dragDrop.get()] { dragDrop->setUp(); };
        } else if (kind == QLatin1String("unitResult")) {
            routine = [&course, page] { setUpResultPage(course, page); };
        } else {
            // Any kind not matched above ends up here, so a new kind without a branch is set up as
            // a plain page and raises no error at this point.
            routine = [&course, page] { setUpPlainPage(course, page); };
        }
        course.setSetUpRoutine(page, std::move(routine));
    }
    return pages;
}

}  // namespace cuaderno
