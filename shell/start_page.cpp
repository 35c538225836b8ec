/*
 * Prepares the start page: brings back the points, offers the name panel while no name is stored,
 * puts the header and overlays away, and attaches the handlers for presses, swipes and ticks.
 * Saving a name is what opens the course, since a swipe does nothing until the store holds one.
 */
#include "shell/shell_pages.h"
#include "shell/stored_values.h"

namespace cuaderno {

namespace {

const QString kName = QStringLiteral("nome");
const QString kFirstAccess = QStringLiteral("primeiroacesso");

void saveName(PageSequencer& course) {  // salvarNome  // salvarNome
    DisplayObject& field = course.object(u"nome_tx");
    // An empty field stores nothing and leaves the panel open.
    if (field.text.isEmpty())
        return;
    course.store().write(kFirstAccess, true);
    course.store().write(kName, field.text);
    course.object(u"boasVindas").text = QString::fromLatin1(kWelcome) + field.text;
    course.stage().hide(course.id(u"nome_mc"));
}

}  // namespace

std::optional<QString> storedName(const ProgressStore& store) {
    return storedText(store, kName);
}

void setUpStartPage(PageSequencer& course) {
    Stage& stage = course.stage();
    ProgressStore& store = course.store();
    HandlerRegistry& handlers = course.handlers();

    store.flush();  // opening the store gives the values set so far
    // Page 1 belongs to no unit, so this hides all four counter fields.
    course.showCounterOf(1);
    stage.hide(course.id(u"boasVindas"));
    stage.hide(course.id(u"dicas_mc"));
    course.counters().restore();
    // The panel shows until a name is stored, whatever the first-access flag says: only
    // a name lets a swipe leave this page, so a learner without one must be able to
    // enter it.
    stage.setVisible(course.id(u"nome_mc"), !storedName(store));
    handlers.attachTo(course.id(u"nome_bt"), EventKind::ObjectDown, QStringLiteral("salvarNome"),
                      [&course](const Event&) { saveName(course); });
    // The greeting is filled in while hidden; a forward swipe shows it.
    if (const std::optional<QString> name = storedName(store)) {
        course.object(u"boasVindas").text = QString::fromLatin1(kWelcome) + *name;
    }
    handlers.attachTo(course.id(u"sair_bt"), EventKind::ObjectDown, QStringLiteral("sair"),
                      [&course](const Event&) { course.requestExit(); });
    // Either flag left true would block swiping, so both are cleared along with hiding their
    // overlays.
    course.creditsOpen = false;
    course.hintsOpen = false;
    // Has to come before the page-turn sound below: it loads the recording which that sound plays,
    // and it forgets the current playback without stopping it, which is left to the page turn.
    course.channel().reset();
    // The three header buttons come back with a forward swipe.
    for (const char* name : {"home_bt", "sair_bt", "menu_bt", "creditos_mc", "dicas_mc"}) {
        stage.hide(course.id(QString::fromLatin1(name)));
    }
    handlers.attach(EventKind::PointerDown, QStringLiteral("cabecalhoClick"),
                    [&course](const Event& e) { headerClick(course, e); });
    course.channel().playPageTurn();
    handlers.attach(EventKind::Swipe, QStringLiteral("proximo"),
                    [&course](const Event& e) { swipePage(course, e); });
    handlers.attach(EventKind::Tick, QStringLiteral("loop2"),
                    [&course](const Event&) { recordResumePage(course); });
}

void setUpPlainPage(PageSequencer& course, int page) {
    course.showCounterOf(page);
}

}  // namespace cuaderno
