#include "shell/listening_page.h"

#include "shell/hints_overlay.h"
#include "shell/sound_buttons.h"

namespace cuaderno {

namespace {

void pointerDownOn(PageSequencer& course, int page, const Event& event) {  // pressionadoN
    // The handler stays attached after the page is left; it acts only on its own page.
    if (course.page() != page)
        return;
    if (handleSoundButtonTouch(course, page, event.target))
        return;
    handleHintsTouch(course, page, event.target);
}

}  // namespace

void setUpListeningPage(PageSequencer& course, int page) {
    course.showCounterOf(page);
    loadRecordings(course, page);
    hideHints(course);
    // Nothing plays here: the page-turn sound that comes with the entry is started by
    // the move that led to the page.
    course.handlers().attach(
        EventKind::PointerDown, QStringLiteral("pressionado%1").arg(page),
        [&course, page](const Event& event) { pointerDownOn(course, page, event); });
}

}  // namespace cuaderno
