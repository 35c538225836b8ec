/*
 * Builds the menu page's chooser, summary and button at run time and moves the learner between
 * that page and the units. The handlers share the selected code in the course: a choice sets and
 * stores it, a tick puts the matching summary on the stage, and the button goes to the matching
 * cover page. A stored resume page is followed last, once the controls exist and their handlers
 * are attached. Cover and result pages are set up here too, with the menu's controls hidden.
 */
#include "shell/hints_overlay.h"
#include "shell/shell_pages.h"
#include "shell/stored_values.h"

#include <array>

namespace cuaderno {

namespace {

// An entry's position in kUnits is also its item number in the chooser and its index in the
// content's units, so all three must keep the same order.
struct UnitEntry {
    const char* label;
    const char* code;
    int coverPage;
};

// The first label has no accent; the other three do.
constexpr std::array<UnitEntry, 4> kUnits = {{
    {"1° Periodo", "1", 3},
    {"2° Período", "2", 25},
    {"3° Período", "3", 47},
    {"4° Período", "4", 69},
}};

// The index is the chooser's item number: 2 selects code "3" and its label. An index outside the
// table leaves both the selection and the store as they were.
void chooseUnit(PageSequencer& course, int index) {  // periodo
    if (index < 0 || index >= int(kUnits.size()))
        return;
    course.periodoSelecionado = QString::fromUtf8(kUnits[index].code);
    course.store().write(QStringLiteral("periodoSelecionado"), course.periodoSelecionado);
    course.periodoSelecionadoLabel = QString::fromUtf8(kUnits[index].label);
    course.store().write(QStringLiteral("periodoSelecionadoLabel"), course.periodoSelecionadoLabel);
}

// Code "2" leads to page 25. A code that matches no entry still shows the header's objects but
// stays on the page.
void enterUnit(PageSequencer& course) {  // acessar
    for (const char* name : {"home_bt", "sair_bt", "menu_bt", "boasVindas"}) {
        course.stage().show(course.id(QString::fromLatin1(name)));
    }
    for (const UnitEntry& unit : kUnits) {
        if (course.periodoSelecionado == QString::fromUtf8(unit.code)) {
            course.hideMenuControls();
            course.timeline().goTo(unit.coverPage);
            return;
        }
    }
}

void keepMenuInStep(PageSequencer& course) {  // loop
    const QString& code = course.periodoSelecionado;
    for (const UnitEntry& unit : kUnits) {
        if (code == QString::fromUtf8(unit.code)) {
            if (DisplayObject* summary = course.stage().object(course.menu.summary)) {
                // The entry's distance from the start of the table is its index: code "3" is the
                // third entry, so units.at(2) is read.
                summary->text = course.content().units.at(&unit - kUnits.data()).summary;
            }
        }
    }
    const int page = course.page();
    // These pages are left to their own set-up; on others, such as 25, the controls are hidden
    // again at each tick.
    if (page != 2 && page != 24 && page != 46 && page != 68 && page != 90)
        course.hideMenuControls();
}

// A stored resume page that is not a page the menu can go to reads as absent.
std::optional<int> resumePage(const ProgressStore& store) {
    const std::optional<qint64> page = storedWholeNumber(store, QStringLiteral("frame"));
    // The range is tested on the 64-bit value, before the cast: 4294967298 would otherwise narrow
    // to 2 and pass for the menu page.
    if (!page || *page < 2 || *page > 90)
        return std::nullopt;
    return int(*page);
}

DisplayObject control(ObjectKind kind, const char* name, QRectF rect) {
    DisplayObject o;
    o.kind = kind;
    o.name = QString::fromLatin1(name);
    o.rect = rect;
    o.takesInput = kind != ObjectKind::Text;
    return o;
}

}  // namespace

// No text is set here; keepMenuInStep fills it in from the selected code.
DisplayObject unitMenuSummary() {
    DisplayObject summary = control(ObjectKind::Text, "texto", QRectF(65, 150, 350, 500));
    summary.textColor = 0x0000FF;
    summary.border = false;
    summary.multiline = true;
    summary.look.style = QStringLiteral("menuSummary");
    return summary;
}

void setUpUnitMenu(PageSequencer& course) {
    Stage& stage = course.stage();
    course.channel().playPageTurn();
    course.showCounterOf(2);
    hideHints(course);
    stage.show(course.id(u"boasVindas"));
    course.hintsOpen = false;

    // The controls of an earlier entry go; only the latest set is ever used.
    for (ObjectId old : {course.menu.chooser, course.menu.summary, course.menu.button}) {
        course.handlers().forgetObject(old);
        stage.remove(old);
    }
    // Centred on the page, and "Acceder" inside the summary's card.
    DisplayObject chooser = control(ObjectKind::Chooser, "sumario_obj", QRectF(140, 100, 200, 44));
    DisplayObject summary = unitMenuSummary();
    DisplayObject button = control(ObjectKind::PushButton, "botao", QRectF(140, 590, 200, 44));
    chooser.visible = summary.visible = button.visible = false;
    course.menu.chooser = stage.add(std::move(chooser));
    course.menu.summary = stage.add(std::move(summary));
    course.menu.button = stage.add(std::move(button));

    course.store().flush();
    stage.show(course.menu.chooser);
    stage.show(course.menu.summary);
    stage.show(course.menu.button);

    DisplayObject& unitChooser = *stage.object(course.menu.chooser);
    // Code "1" and item 0 are the same entry, so the selection and the chooser agree before any
    // Change event arrives.
    course.periodoSelecionado = QStringLiteral("1");
    for (const UnitEntry& unit : kUnits)
        unitChooser.items << QString::fromUtf8(unit.label);
    unitChooser.currentItem = 0;
    // The handlers hold the course by reference, so it must outlive them.
    course.handlers().attachTo(course.menu.chooser, EventKind::Change, QStringLiteral("periodo"),
                               [&course](const Event& e) { chooseUnit(course, e.value); });

    stage.object(course.menu.button)->text = QStringLiteral("Acceder");

    course.handlers().attach(EventKind::Tick, QStringLiteral("loop"),
                             [&course](const Event&) { keepMenuInStep(course); });
    course.handlers().attachTo(course.menu.button, EventKind::ObjectDown, QStringLiteral("acessar"),
                               [&course](const Event&) { enterUnit(course); });

    const std::optional<int> resume = resumePage(course.store());
    if (!resume)
        return;  // going to page 2 from page 2 changes nothing
    course.timeline().goTo(*resume);
    // Hiding here does not wait for a tick, and it also covers 24, 46, 68 and 90, which
    // keepMenuInStep passes over.
    if (*resume != 2)
        course.hideMenuControls();
}

void setUpCoverPage(PageSequencer& course, int page) {
    course.hideMenuControls();
    course.showCounterOf(page);
}

// Page 24 fills texto24_1 with the name and texto24_2 with its unit's points. A value that is not
// stored leaves its text as it was.
void setUpResultPage(PageSequencer& course, int page) {
    const std::optional<QString> name = storedName(course.store());
    DisplayObject& nameField = course.object(QStringLiteral("texto%1_1").arg(page));
    if (name)
        nameField.text = *name;
    const int unit = PageSequencer::unitOf(page);
    if (const std::optional<QString> points = PointCounters::storedText(course.store(), unit)) {
        course.object(QStringLiteral("texto%1_2").arg(page)).text = *points;
    }
    course.hideMenuControls();
    course.showCounterOf(page);
}

}  // namespace cuaderno
