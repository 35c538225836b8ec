#include "app/course_style.h"

#include <QHash>

namespace cuaderno {

namespace {

QHash<QString, LookStyle> makeLooks() {
    using namespace palette;
    QHash<QString, LookStyle> looks;
    const QColor white(Qt::white);
    const QColor glass(255, 255, 255, 46);

    looks.insert("headerBar", {.fill = kTeal, .shadow = 3});
    looks.insert("headerLink", {.ink = white, .fill = glass, .radius = 16});
    looks.insert("welcome", {.ink = QColor(255, 255, 255, 235), .inset = 6});
    looks.insert("counter", {.ink = QColor(0x4A, 0x33, 0x00), .fill = kSun, .radius = 15});
    looks.insert("iconButton", {});
    looks.insert(kButtonLook,
                 {.fill = kCard, .edge = kFieldEdge, .edgeWidth = 2, .radius = 14, .shadow = 3});

    looks.insert("title", {.ink = kDeepTeal, .heading = true});
    looks.insert("pageTitle", {.ink = kDeepTeal, .heading = true});
    looks.insert("task", {.ink = kDeepTeal});
    looks.insert("prompt", {.ink = kInk});
    looks.insert("feedback", {.burst = true});
    looks.insert("subtitle", {.ink = kSoftInk});
    looks.insert(
        "note", {.ink = kSoftInk, .fill = QColor(0xFF, 0xF8, 0xEC, 225), .radius = 20, .inset = 7});
    looks.insert("panel",
                 {.fill = kCard, .edge = kCardEdge, .edgeWidth = 1.5, .radius = 28, .shadow = 10});
    looks.insert("panelLabel", {.ink = kDeepTeal, .heading = true});
    looks.insert("nameField", {.fill = QColor(0xFF, 0xFD, 0xF8),
                               .edge = kFieldEdge,
                               .edgeWidth = 2,
                               .radius = 16,
                               .inset = 14});
    looks.insert("primaryButton", {.ink = white,
                                   .fill = kCoral,
                                   .edge = kCoralDark,
                                   .edgeWidth = 1,
                                   .radius = 36,
                                   .shadow = 5,
                                   .heading = true});

    looks.insert("overlay",
                 {.fill = kCard, .edge = kCardEdge, .edgeWidth = 1, .radius = 30, .shadow = 16});
    looks.insert("overlayTitle", {.ink = kCoralDark, .heading = true});
    looks.insert("overlayBody", {.ink = kInk});

    // Drag-and-drop: words large and bold with nothing around them, the gaps they go in
    // dashed until filled, and a tray that says where the pieces lie.
    looks.insert("tile", {.ink = kDeepTeal, .inset = 2, .heading = true, .grip = true});
    looks.insert("pictureTile", {});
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

    looks.insert("coverKicker", {.ink = kCoralDark, .heading = true});
    looks.insert("coverTitle", {.ink = kDeepTeal, .heading = true});
    looks.insert("coverTopic", {.ink = kTeal, .heading = true});
    looks.insert("resultLabel", {.ink = kSoftInk});
    looks.insert("resultValue", {.ink = kDeepTeal,
                                 .fill = kCard,
                                 .edge = kCardEdge,
                                 .edgeWidth = 1.5,
                                 .radius = 18,
                                 .inset = 14,
                                 .shadow = 4});
    looks.insert("resultPoints", {.ink = kCoralDark, .heading = true});
    looks.insert("menuSummary", {.fill = kCard,
                                 .edge = kCardEdge,
                                 .edgeWidth = 1.5,
                                 .radius = 24,
                                 .inset = 20,
                                 .shadow = 8});
    return looks;
}

QString sheet(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

const LookStyle& lookStyle(const QString& name) {
    static const QHash<QString, LookStyle> looks = makeLooks();
    static const LookStyle plain;
    auto it = looks.constFind(name);
    return it == looks.cend() ? plain : *it;
}

QFont courseFont(int pixelSize, bool bold, bool heading) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(1, pixelSize));
    // Headings are set a little tighter, the way printed workbooks set them.
    if (heading)
        font.setLetterSpacing(QFont::PercentageSpacing, 98);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Layout in page units must not depend on the scale the window happens to have.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QColor toColor(Colour colour) {
    return QColor::fromRgb(QRgb(0xFF000000u | (colour & 0xFFFFFF)));
}

QColor inkOf(const DisplayObject& object, const LookStyle& look) {
    // In an answer box black is a verdict of its own (being edited), not "no colour".
    if (object.editable)
        return toColor(object.textColor);
    return (object.textColor & 0xFFFFFF) == 0 ? look.ink : toColor(object.textColor);
}

const QString& lineEditSheet() {
    static const QString text = sheet(
        "QLineEdit { background: #FFFDF8; border: 2px solid #D9C9B0; border-radius: 16px;"
        " padding: 0 14px; selection-background-color: #FFD166; selection-color: #2D2A3A; }"
        "QLineEdit:focus { border: 3px solid #EE7B4D; padding: 0 13px; }");
    return text;
}

const QString& chooserSheet() {
    static const QString text = sheet(
        "QComboBox { background: #FFFFFF; border: 2px solid #D9C9B0; border-radius: 14px;"
        " padding: 0 14px; }"
        "QComboBox:focus, QComboBox:on { border-color: #2A9D8F; }"
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
        " width: 36px; border: none; }"
        "QComboBox QAbstractItemView { background: #FFFFFF; border: 2px solid #2A9D8F;"
        " border-radius: 10px; padding: 4px; outline: none;"
        " selection-background-color: #D8F0EC; selection-color: #1F4E5F; }"
        "QComboBox QAbstractItemView::item { min-height: 44px; padding: 0 10px; }");
    return text;
}

const QString& pushButtonSheet() {
    static const QString text = sheet(
        "QPushButton { background: #EE7B4D; color: #FFFFFF; border: 1px solid #D35F35;"
        " border-radius: 22px; padding: 0 18px; }"
        "QPushButton:pressed { background: #D35F35; }"
        "QPushButton:focus { outline: none; }");
    return text;
}

const QString& radioButtonSheet() {
    static const QString text = sheet(
        "QRadioButton { background: transparent; spacing: 12px; }"
        "QRadioButton::indicator { width: 24px; height: 24px; border-radius: 13px;"
        " border: 2px solid #D9C9B0; background: #FFFFFF; }"
        "QRadioButton::indicator:checked { border: 7px solid #2A9D8F; background: #FFFFFF; }");
    return text;
}

}  // namespace cuaderno
