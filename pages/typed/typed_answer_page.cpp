#include "pages/typed/typed_answer_page.h"

#include "shell/answer_check.h"
#include "shell/hints_overlay.h"
#include "shell/sound_buttons.h"

namespace cuaderno {

TypedAnswerPage::TypedAnswerPage(PageSequencer& course, TypedAnswerRecord record)
    : course_(course), record_(std::move(record)) {
    const int n = record_.page;
    for (int k = 1; k <= record_.boxCount(); ++k) {
        boxes_.push_back({QStringLiteral("texto%1_%2").arg(n).arg(k),
                          QStringLiteral("texto%1_%2_").arg(n).arg(k),
                          QStringLiteral("alternativaValor%1_%2").arg(n).arg(k),
                          record_.accepted[k - 1]});
    }
    verifyButton_ = QStringLiteral("verificar%1").arg(n);
    hintsButton_ = QStringLiteral("dicas%1_bt").arg(n);
    handlerName_ = QStringLiteral("clique%1").arg(n);
}

void TypedAnswerPage::setUp() {
    const int n = record_.page;
    course_.showCounterOf(n);
    loadRecordings(course_, n);
    if (record_.hintsButtonHidden)
        course_.stage().hide(course_.id(hintsButton_));
    // Entering a page shows what the last verifies saw; it scores and stores nothing.
    for (const Box& box : boxes_) {
        const std::optional<QString> entry = savedEntry(course_.store(), box.entryKey);
        if (!entry)
            continue;
        DisplayObject& shown = field(box);
        shown.text = *entry;
        shown.textColor = isRightAnswer(box.accepted, *entry) ? kRightAnswer : kWrongAnswer;
    }
    course_.handlers().attach(EventKind::PointerDown, handlerName_,
                              [this](const Event& event) { handlePointerDown(event); });
}

void TypedAnswerPage::handlePointerDown(const Event& event) {
    const int n = record_.page;
    if (course_.page() != n)
        return;
    if (record_.upperCaseAtEveryPointerDown)
        upperCaseBoxes();
    const ObjectId touched = event.target;
    if (handleSoundButtonTouch(course_, n, touched))
        return;
    const Stage& stage = course_.stage();
    if (stage.is(touched, verifyButton_)) {
        verify();
        return;
    }
    if (handleHintsTouch(course_, n, touched))
        return;
    for (const Box& box : boxes_) {
        if (stage.is(touched, box.name)) {
            // The learner is editing: the box no longer shows a verdict.
            field(box).textColor = kEditedAnswer;
            return;
        }
    }
}

void TypedAnswerPage::verify() {
    const int n = record_.page;
    course_.playClip(course_.id(u"aviso"));
    if (record_.upperCaseAtVerify)
        upperCaseBoxes();
    ProgressStore& store = course_.store();
    for (const Box& box : boxes_) {
        DisplayObject& shown = field(box);
        const QString text = shown.text;
        if (isRightAnswer(box.accepted, text)) {
            store.write(box.entryKey, text);
            shown.textColor = kRightAnswer;
            course_.award(n, box.awardFlag, record_.award);
        } else if (!text.isEmpty()) {
            // No flag guards a penalty: the same wrong text costs again at every verify.
            store.write(box.entryKey, text);
            shown.textColor = kWrongAnswer;
            course_.score(n, -record_.penalty);
        }
        // An empty box keeps its colour and its saved entry.
    }
}

void TypedAnswerPage::upperCaseBoxes() {
    // Full Unicode case mapping: á becomes Á and ñ becomes Ñ; what has no capital stays.
    for (const Box& box : boxes_) {
        DisplayObject& shown = field(box);
        shown.text = shown.text.toUpper();
    }
}

}  // namespace cuaderno
