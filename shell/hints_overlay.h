#pragma once

#include "shell/page_sequencer.h"

namespace cuaderno {

// Where an exercise page's hints button opens the overlay, and whether it raises it.
struct HintEntry {
    int hintPage = 0;  // 0: the page offers no hints
    bool raise = true;
};

// The hint entry of every exercise page; {0, false} for the others.
HintEntry hintEntryOf(int page);

void openHints(PageSequencer& course, const HintEntry& entry);
// The close button: hides the overlay and clears its flag.
void closeHints(PageSequencer& course);
// Hides the overlay without touching its flag (an accepted swipe, a page's set-up).
void hideHints(PageSequencer& course);
// The hints and close cases that every exercise page's handler carries. True when the
// touched object was one of them.
bool handleHintsTouch(PageSequencer& course, int page, ObjectId touched);

}  // namespace cuaderno
