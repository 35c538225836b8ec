/*
 * Turns a swipe into a page change and works out ahead of time which pages a move could reach.
 * Both rest on the same two refusal rules, so the forecast stays in step with the swipe when a
 * unit's bounds change there. A positive direction goes back, a negative one forward.
 */
#include "shell/hints_overlay.h"
#include "shell/shell_pages.h"

#include <algorithm>

namespace cuaderno {

namespace {

// Swipes never cross from one unit into the next, and never leave the unit menu.
bool refusedBack(int page) {
    // Besides the menu, these are the first pages of units 2 to 4; page 3 is left out, so unit 1's
    // cover can go back to the menu.
    return page == 2 || page == 25 || page == 47 || page == 69;
}
bool refusedForward(int page) {
    return page == 2 || page == 24 || page == 46 || page == 68;
}

void showHeader(PageSequencer& course) {
    for (const char* name : {"home_bt", "sair_bt", "menu_bt"}) {
        course.stage().show(course.id(QString::fromLatin1(name)));
    }
}

}  // namespace

void swipePage(PageSequencer& course, const Event& event) {  // proximo
    const int page = course.page();
    if (!storedName(course.store()) || course.creditsOpen || course.hintsOpen)
        return;
    if (event.direction > 0) {
        if (refusedBack(page))
            return;
        course.timeline().previous();
        // This also stops the recording of the page left and drops its waiting completion, so a
        // recording cut short by a swipe gives no points.
        course.channel().playPageTurn();
        hideHints(course);
    } else if (event.direction < 0) {
        if (refusedForward(page))
            return;
        course.timeline().next();
        showHeader(course);
        course.channel().playPageTurn();
        course.stage().show(course.id(u"boasVindas"));
        hideHints(course);
    }
}

std::vector<int> pagesOneMoveFrom(const PageSequencer& course) {
    const int page = course.page();
    std::vector<int> pages;
    // From page 3 the step back to 2 repeats the menu and is dropped; the cover of an unknown
    // unit, 0, falls outside the range.
    const auto add = [&pages, page](int to) {
        if (to >= Timeline::kFirstPage && to <= Timeline::kLastPage && to != page &&
            std::find(pages.begin(), pages.end(), to) == pages.end())
            pages.push_back(to);
    };
    add(Timeline::kFirstPage);
    if (page > 2)
        add(2);
    if (!refusedBack(page))
        add(page - 1);
    if (page == kUnitMenuPage) {
        // "Acceder" leads to the cover of the unit chosen.
        bool known = false;
        const int unit = course.periodoSelecionado.toInt(&known);
        if (known)
            add(unitCover(unit));
    } else if (!refusedForward(page)) {
        add(page + 1);
    }
    return pages;
}

std::vector<int> pagesSwipedForwardFrom(int page, int count) {
    std::vector<int> pages;
    // From page 22 with a count of 5 this gives 23 and 24, then stops at the unit's end.
    while (int(pages.size()) < count && page < Timeline::kLastPage && !refusedForward(page))
        pages.push_back(++page);
    return pages;
}

int unitCover(int unit) {
    return unit >= 1 && unit <= 4 ? 3 + 22 * (unit - 1) : 0;
}

int unitOf(int page) {
    // Units are 22 pages long: page 24 gives 21 / 22 + 1 = 1, and page 25 gives 22 / 22 + 1 = 2.
    return page >= 3 && page <= Timeline::kLastPage ? (page - 3) / 22 + 1 : 0;
}

}  // namespace cuaderno
