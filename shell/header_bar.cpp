/*
 * Handles presses on the header's buttons and keeps the page to resume at in the store.
 * headerClick moves the timeline and closes the hints, or opens and closes the credits overlay;
 * recordResumePage writes the current page under the same key.
 */
#include "shell/hints_overlay.h"
#include "shell/shell_pages.h"

namespace cuaderno {

namespace {

const QString kResumePage = QStringLiteral("frame");

void openCredits(PageSequencer& course, int frame) {
    const ObjectId credits = course.id(u"creditos_mc");
    // Whatever a page raised or made since, the credits lie over it and stay readable.
    course.stage().keepOnTop(credits);
    course.stage().show(credits);
    course.creditsOpen = true;
    // One overlay serves two buttons: frame 1 for credito_bt, frame 2 for instrucciones_bt.
    course.stage().object(credits)->frame = frame;
}

}  // namespace

void headerClick(PageSequencer& course, const Event& event) {  // cabecalhoClick
    const Stage& stage = course.stage();
    const ObjectId touched = event.target;
    if (touched == kNoObject)
        return;
    if (stage.is(touched, u"home_bt")) {
        course.timeline().goTo(1);
        // Home shows page 1 but stores 2, the same resume value as the menu button.
        course.store().write(kResumePage, qint64(2));
        closeHints(course);
    } else if (stage.is(touched, u"menu_bt")) {
        course.store().write(kResumePage, qint64(2));
        closeHints(course);
        course.timeline().goTo(2);
    } else if (stage.is(touched, u"credito_bt")) {
        openCredits(course, 1);
    } else if (stage.is(touched, u"instrucciones_bt")) {
        openCredits(course, 2);
    } else if (stage.is(touched, u"creditos_mc.voltar_bt")) {
        course.stage().hide(course.id(u"creditos_mc"));
        course.creditsOpen = false;
    }
}

void recordResumePage(PageSequencer& course) {  // loop2
    const int page = course.page();
    if (page == 2) {
        course.stage().hide(course.id(u"home_bt"));
        course.stage().hide(course.id(u"menu_bt"));
    }
    // Pages 1 and 2 write nothing here, so passing through them keeps the stored page.
    if (page > 2)
        course.store().write(kResumePage, qint64(page));
}

}  // namespace cuaderno
