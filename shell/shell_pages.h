#pragma once

#include "shell/page_sequencer.h"

namespace cuaderno {

// Set-up routines of the pages that the shell itself owns.
void setUpStartPage(PageSequencer& course);
void setUpUnitMenu(PageSequencer& course);
void setUpCoverPage(PageSequencer& course, int page);
void setUpResultPage(PageSequencer& course, int page);
// A page whose kind has no behaviour yet: it follows the counter display rule only.
void setUpPlainPage(PageSequencer& course, int page);

// The handlers that the start page attaches for every page.
void headerClick(PageSequencer& course, const Event& event);  // cabecalhoClick
void swipePage(PageSequencer& course, const Event& event);    // proximo
void recordResumePage(PageSequencer& course);                 // loop2

// The pages that one move can lead to from the page shown (the home and menu buttons, a
// swipe either way within the rules, "Acceder" to the unit chosen), the likeliest last.
std::vector<int> pagesOneMoveFrom(const PageSequencer& course);
// The pages that up to `count` forward swipes in a row lead to from `page`, nearest first.
std::vector<int> pagesSwipedForwardFrom(int page, int count);
// The unit menu, which every unit's menu button leads to.
constexpr int kUnitMenuPage = 2;
// The cover that "Acceder" leads to for `unit`, 1 to 4; 0 for any other.
int unitCover(int unit);
// The unit that `page` belongs to, 1 to 4; 0 for the start page and the unit menu.
int unitOf(int page);
// The unit menu's summary ("texto") as its set-up makes it, before its text comes.
DisplayObject unitMenuSummary();

constexpr const char* kWelcome = "Usuario(a):";

// The learner's name, as typed; a stored value that is not a text reads as no name.
std::optional<QString> storedName(const ProgressStore& store);

}  // namespace cuaderno
