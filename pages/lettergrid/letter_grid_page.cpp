#include "pages/lettergrid/letter_grid_page.h"

#include "shell/answer_check.h"
#include "shell/hints_overlay.h"

namespace cuaderno {

LetterGridPage::LetterGridPage(PageSequencer& course, LetterGridRecord record)
    : course_(course), record_(std::move(record)) {
    const int n = record_.page;
    for (const LetterGridRecord::Cell& cell : record_.cells) {
        cells_.push_back({record_.cellName(cell.id), record_.cellName(cell.id) + '_',
                          QStringLiteral("pontoValor%1_%2").arg(n).arg(cell.id), cell.accepted});
    }
    for (const LetterGridRecord::GivenLetter& given : record_.givenLetters)
        given_.push_back({record_.cellName(given.cell), given.letter});
    verifyButton_ = QStringLiteral("verificar%1").arg(n);
    hintsButton_ = QStringLiteral("dicas%1_bt").arg(n);
    handlerName_ = QStringLiteral("clique%1").arg(n);
}

void LetterGridPage::setUp() {
    course_.showCounterOf(record_.page);
    if (record_.hidesHintsAtSetUp)
        hideHints(course_);
    writeGivenLetters();
    // Only a cell that once earned its point comes back; a cell only ever wrong starts
    // empty again, although its last entry is stored.
    for (const Cell& cell : cells_) {
        if (!course_.store().contains(cell.awardFlag))
            continue;
        const std::optional<QString> entry = savedEntry(course_.store(), cell.entryKey);
        if (!entry)
            continue;
        DisplayObject& shown = field(cell.name);
        shown.text = *entry;
        shown.textColor = isRightAnswer(cell.accepted, *entry) ? kRightAnswer : kWrongAnswer;
    }
    course_.handlers().attach(EventKind::PointerDown, handlerName_,
                              [this](const Event& event) { handlePointerDown(event); });
}

void LetterGridPage::handlePointerDown(const Event& event) {
    if (course_.page() != record_.page)
        return;
    const ObjectId touched = event.target;
    const Stage& stage = course_.stage();
    if (stage.is(touched, verifyButton_)) {
        check();
        return;
    }
    if (stage.is(touched, hintsButton_)) {
        openHints(course_, {record_.hintPage, true});
        return;
    }
    if (stage.is(touched, u"dicas_mc.voltar_bt")) {
        closeHints(course_);
        return;
    }
    for (const Cell& cell : cells_) {
        if (stage.is(touched, cell.name)) {
            // The learner is editing: the cell no longer shows a verdict.
            field(cell.name).textColor = kEditedAnswer;
            return;
        }
    }
}

void LetterGridPage::check() {
    const int n = record_.page;
    writeGivenLetters();
    ProgressStore& store = course_.store();
    for (const Cell& cell : cells_) {
        DisplayObject& shown = field(cell.name);
        // Full Unicode case mapping: á becomes Á and ñ becomes Ñ; what has no capital stays.
        shown.text = shown.text.toUpper();
        const QString& text = shown.text;
        if (isRightAnswer(cell.accepted, text)) {
            store.write(cell.entryKey, text);
            shown.textColor = kRightAnswer;
            course_.award(n, cell.awardFlag, 1);
        } else if (!text.isEmpty()) {
            // No flag guards a penalty: the same wrong letter costs again at every check.
            store.write(cell.entryKey, text);
            shown.textColor = kWrongAnswer;
            course_.score(n, -1);
        }
        // An empty cell keeps its colour, its saved entry and its flag.
    }
}

void LetterGridPage::writeGivenLetters() {
    for (const GivenLetter& given : given_)
        field(given.cell).text = given.letter;
}

}  // namespace cuaderno
