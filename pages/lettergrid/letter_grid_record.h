#pragma once

#include "content/course_content.h"

#include <QStringList>

#include <vector>

namespace cuaderno {

// One crossword page as its content gives it: its letter cells in check order, each with
// the letters it accepts, the letters the page writes in itself, and the words that the
// cells spell, which the page shows as numbered clues.
struct LetterGridRecord {
    struct Cell {
        QString id;            // "7", or family and number on a page of two families: "h_7"
        QStringList accepted;  // one or two letters, each one precomposed capital
    };
    struct GivenLetter {
        QString cell;  // a cell id
        QString letter;
    };
    struct Word {
        int number = 0;  // the clue number shown in its first cell
        bool across = true;
        QStringList answers;  // one, or two that fit the same cells
        QStringList cells;    // cell ids, first letter first
    };

    int page = 0;
    int hintPage = 0;
    // Hides the hints overlay on entry, leaving its open flag as it was.
    bool hidesHintsAtSetUp = false;
    std::vector<Cell> cells;  // check order
    std::vector<GivenLetter> givenLetters;
    std::vector<Word> words;

    // "letra12_3" for cell "3" of page 12.
    QString cellName(const QString& id) const;

    // Reads the page's record and checks that its layout holds what the kind touches.
    // Throws ContentError naming the file and the field.
    static LetterGridRecord read(const PageContent& content);
};

}  // namespace cuaderno
