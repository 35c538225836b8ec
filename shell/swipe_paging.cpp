#include "shell/hints_overlay.h"
#include "shell/shell_pages.h"

namespace cuaderno {

namespace {

// Swipes never cross from one unit into the next, and never leave the unit menu.
bool refusedBack(int page) {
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

}  // namespace cuaderno
