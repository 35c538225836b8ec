/*
 * Decides where each page's hints button opens the shared overlay, and opens, closes or hides it.
 * handleHintsTouch looks up the page's entry with hintEntryOf and passes it to openHints; the
 * overlay's visibility and the course's hintsOpen flag change together except in hideHints.
 */
#include "shell/hints_overlay.h"

#include <algorithm>
#include <array>

namespace cuaderno {

// A page number stands in at most one list, so the order of the tests does not matter. Page 5
// opens hint page 12 and page 34 opens its own, 34.
HintEntry hintEntryOf(int page) {
    static constexpr std::array listening = {4, 11, 18, 26, 33, 40, 48, 55, 62, 70, 77, 84};
    static constexpr std::array gridsOfUnit1 = {5, 12, 19};
    static constexpr std::array gridsWithOwnPage = {27, 34, 41, 49, 56, 63, 71, 78, 85};
    static constexpr std::array letterDigit = {6, 20, 28, 35, 42, 57};
    static constexpr std::array wordAnswer = {8, 15, 22, 30, 37, 44, 52, 59, 66, 74, 81, 88};
    static constexpr std::array dragDrop = {7, 14, 21, 29, 36, 43, 51, 58};
    static constexpr std::array dragDropWithOwnPage = {65, 80, 87};
    static constexpr std::array choice = {13, 50, 64, 72, 79, 86};
    static constexpr std::array hangman = {9, 16, 23, 31, 38, 45, 53, 60, 67, 75, 82, 89};
    auto in = [page](const auto& pages) {
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    };
    if (in(listening))
        return {4, false};
    if (in(gridsOfUnit1))
        return {12, true};
    if (in(gridsWithOwnPage) || in(dragDropWithOwnPage))
        return {page, true};
    if (in(letterDigit))
        return {0, false};
    if (in(wordAnswer))
        return {8, true};
    if (in(dragDrop))
        return {7, true};
    // The one page that has hints of its own but leaves the overlay where it lies in the stacking
    // order.
    if (page == 73)
        return {73, false};
    if (in(choice))
        return {6, true};
    if (in(hangman))
        return {9, true};
    return {0, false};
}

void openHints(PageSequencer& course, const HintEntry& entry) {
    if (entry.hintPage == 0)
        return;  // a page without hints has no page of the overlay to show
    const ObjectId overlay = course.id(u"dicas_mc");
    course.stage().show(overlay);
    course.hintsOpen = true;
    course.stage().object(overlay)->frame = entry.hintPage;
    if (entry.raise)
        course.stage().raiseToTop(overlay);
}

void closeHints(PageSequencer& course) {
    hideHints(course);
    course.hintsOpen = false;
}

void hideHints(PageSequencer& course) {
    course.stage().hide(course.id(u"dicas_mc"));
}

// The page's hints button counts as handled even where there are no hints: page 6 has hint page 0,
// so openHints does nothing, yet the result is true.
bool handleHintsTouch(PageSequencer& course, int page, ObjectId touched) {
    const Stage& stage = course.stage();
    if (stage.is(touched, QStringLiteral("dicas%1_bt").arg(page))) {
        openHints(course, hintEntryOf(page));
        return true;
    }
    if (stage.is(touched, u"dicas_mc.voltar_bt")) {
        closeHints(course);
        return true;
    }
    return false;
}

}  // namespace cuaderno
