/*
 * Keeps the course's looks in one place: a table of named styles, the fonts, the rules for a
 * text's colour and the style sheets of the native controls. A caller looks a style up by name and
 * passes it with its object to the ink rule, which settles which of the two gives the text colour.
 * The colour pairs feed the line edit's, chooser's and push button's sheets, so those controls
 * take a change made to a pair. The table and the sheets are built at their first use, kept in
 * function statics and handed out by reference, so a caller needs no copy.
 */
#include "app/course_style.h"

#include <QHash>

namespace cuaderno {

namespace {

// A property that an entry doesn't name keeps LookStyle's default. The designated initialisers
// must follow the order in which LookStyle declares its members, or the entry doesn't compile.
// Inserting a name twice would silently keep the later entry.
QHash<QString, LookStyle> makeLooks() {
    using namespace palette;
    QHash<QString, LookStyle> looks;
    const QColor white(Qt::white);
    // White at alpha 30 of 255, about 12 per cent, so that what lies beneath still shows through.
    const QColor glass(255, 255, 255, 30);

    looks.insert("headerBar", {.fill = kHeader, .shadow = 3});
    looks.insert("headerLink",
                 {.ink = white, .fill = glass, .radius = 16, .ground = kHeaderGround});
    looks.insert("welcome", {.ink = white, .inset = 6, .ground = kHeaderGround});
    looks.insert("counter", {.ink = QColor(0x4A, 0x33, 0x00), .fill = kSun, .radius = 15});
    // All defaults: the same style that lookStyle gives for a name that isn't in the table.
    looks.insert("iconButton", {});
    looks.insert(kButtonLook,
                 {.fill = kCard, .edge = kFieldEdge, .edgeWidth = 2, .radius = 14, .shadow = 3});

    looks.insert("title", {.ink = kDeepTeal, .heading = true});
    looks.insert("pageTitle", {.ink = kDeepTeal, .heading = true});
    looks.insert("task", {.ink = kDeepTeal});
    looks.insert("prompt", {.ink = kInk});
    looks.insert("answerBox", {.boldText = true});
    looks.insert("feedback", {.burst = true});
    looks.insert("subtitle", {.ink = kSoftInk});
    looks.insert(
        "note", {.ink = kSoftInk, .fill = QColor(0xFF, 0xF8, 0xEC, 225), .radius = 20, .inset = 7});
    looks.insert("panel",
                 {.fill = kCard, .edge = kCardEdge, .edgeWidth = 1.5, .radius = 28, .shadow = 10});
    looks.insert("panelLabel", {.ink = kDeepTeal, .heading = true, .ground = kCard});
    // The ground, edge, edge width and radius are those that lineEditSheet gives an unfocused
    // field, and the inset equals its side padding of 14. Change them together to keep the two
    // alike.
    looks.insert(
        "nameField",
        {.fill = lineEditGround(), .edge = kFieldEdge, .edgeWidth = 2, .radius = 16, .inset = 14});
    looks.insert("primaryButton", {.ink = white,
                                   .fill = kCoral,
                                   .edge = kCoralDark,
                                   .edgeWidth = 1,
                                   .radius = 36,
                                   .shadow = 5,
                                   .heading = true});

    looks.insert("overlay",
                 {.fill = kCard, .edge = kCardEdge, .edgeWidth = 1, .radius = 30, .shadow = 16});
    looks.insert("overlayTitle", {.ink = kBrick, .heading = true, .ground = kCard});
    looks.insert("overlayBody", {.ink = kInk, .ground = kCard});

    // The hangman game: keys take their colour from the game, so the look adds no fill.
    looks.insert("letterKey", {.ink = white, .radius = 12, .inset = 0, .heading = true});
    looks.insert("hangmanSlot", {.ink = kDeepTeal,
                                 .fill = kCard,
                                 .edge = kFieldEdge,
                                 .edgeWidth = 1.5,
                                 .radius = 8,
                                 .inset = 0,
                                 .heading = true});
    looks.insert("hangmanTries", {.ink = kCoralDark, .heading = true});
    looks.insert("hangmanResult", {.ink = white, .radius = 18, .inset = 10, .shadow = 4});
    looks.insert("restartButton", {.ink = kDeepTeal,
                                   .edge = kTeal,
                                   .edgeWidth = 2,
                                   .radius = 22,
                                   .shadow = 3,
                                   .heading = true});

    // Drag-and-drop: words large and bold with nothing around them, the gaps they go in
    // dashed until filled, and a tray that says where the pieces lie.
    looks.insert("tile", {.ink = kDeepTeal, .inset = 2, .heading = true, .grip = true});
    looks.insert("pictureTile", {});
    // The empty and the filled slot share edge width 2 and radius 8, so filling a gap changes its
    // colours and dashes but not its outline.
    looks.insert("slotEmpty", {.fill = QColor(0xFF, 0xFD, 0xF8),
                               .edge = kTeal,
                               .edgeWidth = 2,
                               .radius = 8,
                               .dashed = true});
    looks.insert("slotFilled", {.fill = QColor(0xDF, 0xF3, 0xE4),
                                .edge = QColor(0x00, 0x99, 0x00),
                                .edgeWidth = 2,
                                .radius = 8});
    looks.insert("tray", {.fill = QColor(0xF6, 0xEA, 0xD6), .radius = 22});

    looks.insert("coverKicker", {.ink = kBrick, .heading = true, .ground = kCoverGround});
    looks.insert("coverTitle", {.ink = kDeepTeal, .heading = true, .ground = kCoverGround});
    looks.insert("coverTopic", {.ink = kTealInk, .heading = true, .ground = kCoverGround});
    looks.insert("resultLabel", {.ink = kSoftInk});
    looks.insert("resultValue", {.ink = kDeepTeal,
                                 .fill = kCard,
                                 .edge = kCardEdge,
                                 .edgeWidth = 1.5,
                                 .radius = 18,
                                 .inset = 14,
                                 .shadow = 4});
    looks.insert("resultPoints", {.ink = kBrick, .heading = true});
    // A card without an edge line: the summary has no border.
    looks.insert("menuSummary", {.fill = kCard, .radius = 24, .inset = 20, .shadow = 8});
    return looks;
}

// Returns a QString so that a caller can chain arg() onto it. The text is read as Latin-1, so a
// character beyond that set would come out wrong.
QString sheet(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

// An unknown or misspelt name gives the plain default style and no error. The table never changes
// once it is built, so the returned reference stays good while the program runs.
const LookStyle& lookStyle(const QString& name) {
    static const QHash<QString, LookStyle> looks = makeLooks();
    static const LookStyle plain;
    auto it = looks.constFind(name);
    return it == looks.cend() ? plain : *it;
}

// Sizes are in pixels, not points, so the screen's DPI doesn't alter them. Qt refuses a pixel size
// of zero or less, hence the floor of 1.
QFont courseFont(int pixelSize, bool bold, bool heading) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(1, pixelSize));
    // Headings are set a little tighter, the way printed workbooks set them.
    if (heading)
        font.setLetterSpacing(QFont::PercentageSpacing, 98);
    // The weight follows the bold flag alone: a heading is not bold unless the caller asks for it.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Layout in page units must not depend on the scale the window happens to have.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

// The typefaces that the content names, each with a free one of the same metrics.
const QHash<QString, QString>& sameMetrics() {
    static const QHash<QString, QString> table = {
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
    };
    return table;
}

}  // namespace

// Taken from the table's keys, so the warm-up also prepares a typeface added there later. The
// order is that of the hash and means nothing.
QStringList namedFamilies() {
    return sameMetrics().keys();
}

// Qt tries the families in order: "Arial" gives Arial and then Liberation Sans, while a family
// outside the table stands alone.
QFont namedFont(const QString& family, int pixelSize, bool bold) {
    QFont font;
    QStringList families = {family};
    if (auto it = sameMetrics().constFind(family); it != sameMetrics().cend())
        families << *it;
    font.setFamilies(families);
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The top byte is dropped and the result is opaque: 0x12009900 becomes 0xFF009900.
QColor toColor(Colour colour) {
    return QColor::fromRgb(QRgb(0xFF000000u | (colour & 0xFFFFFF)));
}

// Elsewhere a text colour of 0 means that the object sets none: 0x000000 with the "prompt" look
// gives kInk, while 0x009900 stays green.
QColor inkOf(const DisplayObject& object, const LookStyle& look) {
    // In an answer box black is a verdict of its own (being edited), not "no colour".
    // So is it in an option's label, which shows the answer colours.
    if (object.editable || object.kind == ObjectKind::RadioButton)
        return toColor(object.textColor);
    return (object.textColor & 0xFFFFFF) == 0 ? look.ink : toColor(object.textColor);
}

// Ink comes first in these pairs, then the ground.
ControlColours pushButtonColours() {
    return {Qt::white, palette::kCoral};
}

ControlColours chooserColours() {
    return {palette::kInk, palette::kCard};
}

ControlColours chooserSelectionColours() {
    return {palette::kDeepTeal, QColor(0xD8, 0xF0, 0xEC)};
}

QColor lineEditGround() {
    return QColor(0xFF, 0xFD, 0xF8);
}

ControlColours lineEditSelectionColours() {
    return {palette::kInk, palette::kSun};
}

namespace {

// Gives the form "#D8F0EC". Alpha is left out, so a translucent colour would turn opaque in a
// sheet.
QString hex(const QColor& colour) {
    return colour.name(QColor::HexRgb).toUpper();
}

}  // namespace

// The arguments fill %1 to %5 by number, not by place in the text. On focus the border grows from
// 2 to 3 and the side padding shrinks from 14 to 13: both make 16, so the text doesn't shift
// sideways.
const QString& lineEditSheet() {
    static const QString text =
        sheet(
            "QLineEdit { background: %5; border: 2px solid %1; border-radius: 16px;"
            " padding: 0 14px; selection-background-color: %2; selection-color: %3; }"
            "QLineEdit:focus { border: 3px solid %4; padding: 0 13px; }")
            .arg(hex(palette::kFieldEdge), hex(lineEditSelectionColours().ground),
                 hex(lineEditSelectionColours().ink), hex(palette::kCoral), hex(lineEditGround()));
    return text;
}

// The colours are written out here, so a change to the palette doesn't reach this sheet.
const QString& letterCellSheet() {
    static const QString text = sheet(
        "QLineEdit { background: #FFFFFF; border: 2px solid #5B6B7F; border-radius: 3px;"
        " padding: 0; selection-background-color: #FFD166; selection-color: #2D2A3A; }"
        "QLineEdit:focus { border: 3px solid #EE7B4D; }");
    return text;
}

// The right padding of 44 clears the 36 wide drop-down area and leaves 8 between it and the text.
// Focus changes only the border's colour, so nothing moves. The selection colours, %4 and %5,
// stand both on the list view and on its selected item.
const QString& chooserSheet() {
    static const QString text =
        sheet(
            "QComboBox { background: %1; border: 2px solid %2; border-radius: 14px;"
            " padding: 0 44px 0 14px; }"
            "QComboBox:focus, QComboBox:on { border-color: %3; }"
            "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center "
            "right; width: 36px; border: none; }"
            "QComboBox::down-arrow { image: none; }"
            "QComboBox QAbstractItemView { background: %1; color: %6; border: 2px solid %3;"
            " border-radius: 10px; padding: 4px; outline: none;"
            " selection-background-color: %4; selection-color: %5; }"
            "QComboBox QAbstractItemView::item { min-height: 44px; padding: 0 10px;"
            " border: none; outline: none; }"
            "QComboBox QAbstractItemView::item:selected { background: %4; color: %5; }")
            .arg(hex(chooserColours().ground), hex(palette::kFieldEdge), hex(palette::kTeal),
                 hex(chooserSelectionColours().ground), hex(chooserSelectionColours().ink),
                 hex(chooserColours().ink));
    return text;
}

// %3 is both the border and the pressed ground, so a pressed button becomes one even colour.
const QString& pushButtonSheet() {
    static const QString text = sheet(
                                    "QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                    " border-radius: 22px; padding: 0 18px; }"
                                    "QPushButton:pressed { background: %3; }"
                                    "QPushButton:focus { outline: none; }")
                                    .arg(hex(pushButtonColours().ground),
                                         hex(pushButtonColours().ink), hex(palette::kCoralDark));
    return text;
}

// The indicator measures 18 across in both states, 14 + 2 × 2 unchecked and 8 + 2 × 5 checked, so
// checking an option doesn't move its label. The radius of 9 is half of that and makes it round;
// change these numbers together.
const QString& radioButtonSheet() {
    static const QString text = sheet(
        "QRadioButton { background: transparent; spacing: 6px; }"
        "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px;"
        " border: 2px solid #8C7A63; background: #FFFFFF; }"
        "QRadioButton::indicator:checked { width: 8px; height: 8px; border: 5px solid #2A9D8F;"
        " background: #FFFFFF; }");
    return text;
}

}  // namespace cuaderno
