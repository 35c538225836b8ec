#pragma once

#include "pages/typed/typed_answer_record.h"
#include "shell/page_sequencer.h"

namespace cuaderno {

// A page of answer boxes that the verify button judges all at once. Every typed-answer
// page runs this one behaviour over its own record.
class TypedAnswerPage {
  public:
    TypedAnswerPage(PageSequencer& course, TypedAnswerRecord record);
    TypedAnswerPage(const TypedAnswerPage&) = delete;
    TypedAnswerPage& operator=(const TypedAnswerPage&) = delete;

    // Run at every entry to the page.
    void setUp();

  private:
    struct Box {
        QString name;       // textoN_k
        QString entryKey;   // textoN_k_: the text as the last verify with text judged it
        QString awardFlag;  // alternativaValorN_k
        QStringList accepted;
    };

    void handlePointerDown(const Event& event);  // cliqueN
    void verify();
    void upperCaseBoxes();
    DisplayObject& field(const Box& box) { return course_.object(box.name); }

    PageSequencer& course_;
    TypedAnswerRecord record_;
    std::vector<Box> boxes_;
    QString verifyButton_;
    QString hintsButton_;
    QString handlerName_;
};

}  // namespace cuaderno
