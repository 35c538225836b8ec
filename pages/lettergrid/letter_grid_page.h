#pragma once

#include "pages/lettergrid/letter_grid_record.h"
#include "shell/page_sequencer.h"

namespace cuaderno {

// A crossword of one-letter cells that the verify button judges cell by cell. Every
// letter-grid page runs this one behaviour over its own record.
class LetterGridPage {
  public:
    LetterGridPage(PageSequencer& course, LetterGridRecord record);
    LetterGridPage(const LetterGridPage&) = delete;
    LetterGridPage& operator=(const LetterGridPage&) = delete;

    // Run at every entry to the page.
    void setUp();

  private:
    struct Cell {
        QString name;       // letraN_k
        QString entryKey;   // letraN_k_: the text as the last check with text found it
        QString awardFlag;  // pontoValorN_k
        QStringList accepted;
    };
    struct GivenLetter {
        QString cell;  // letraN_k
        QString letter;
    };

    void handlePointerDown(const Event& event);  // cliqueN
    void check();
    void writeGivenLetters();
    DisplayObject& field(const QString& name) { return course_.object(name); }

    PageSequencer& course_;
    LetterGridRecord record_;
    std::vector<Cell> cells_;
    std::vector<GivenLetter> given_;
    QString verifyButton_;
    QString hintsButton_;
    QString handlerName_;
};

}  // namespace cuaderno
