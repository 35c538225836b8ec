#pragma once

#include "content/course_content.h"

#include <QString>

#include <array>
#include <vector>

namespace cuaderno {

// The 27 letter keys, in the order in which a hangman page colours, stores and restores them.
inline constexpr std::array<char16_t, 27> kLetterKeys = {
    u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n',
    u'ñ', u'o', u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z'};

// One hangman page as its content gives it: the solution slot by slot, and the texts
// that the page shows when the game is lost.
struct HangmanRecord {
    struct Slot {
        QString shows;  // the capital the slot shows once revealed, accent included
        int key = 0;    // index into kLetterKeys of the key that reveals it
    };

    int page = 0;
    std::vector<Slot> solutionSlots;  // in reading order; blanks between words are not slots
    QString loseLead;                 // the lose text's first line, exactly as shown
    QString solution;                 // the slots' capitals, one blank at each word break

    int slotCount() const { return int(solutionSlots.size()); }
    int wordCount() const { return int(solution.count(QLatin1Char(' '))) + 1; }
    // Keys that reveal at least one slot, in letter keyboard order.
    std::vector<int> solutionKeys() const;
    // The 1-based slots that a key reveals; empty for a wrong key.
    std::vector<int> slotsOf(int key) const;

    // Reads the page's record and checks that its layout holds what the kind touches.
    // Throws ContentError naming the file and the field.
    static HangmanRecord read(const PageContent& content);
};

}  // namespace cuaderno
