#pragma once

#include "engine/display_object.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace cuaderno {

// The course's palette, in one place so that every part of the view agrees.
namespace palette {
inline const QColor kLetterbox{0x24, 0x28, 0x33};  // around the page, calm and dark
inline const QColor kPaper{0xFF, 0xF8, 0xEC};      // the page itself
inline const QColor kInk{0x2D, 0x2A, 0x3A};        // body text
inline const QColor kSoftInk{0x7A, 0x6C, 0x5D};    // notes and labels
inline const QColor kDeepTeal{0x1F, 0x4E, 0x5F};   // titles
inline const QColor kTeal{0x2A, 0x9D, 0x8F};       // the header bar, accents
inline const QColor kCoral{0xEE, 0x7B, 0x4D};      // the primary action
inline const QColor kCoralDark{0xD3, 0x5F, 0x35};  // its edge and pressed state
inline const QColor kSun{0xFF, 0xD1, 0x66};        // the points counter
inline const QColor kCard{0xFF, 0xFF, 0xFF};
inline const QColor kCardEdge{0xF0, 0xE2, 0xCC};
inline const QColor kFieldEdge{0xD9, 0xC9, 0xB0};
inline const QColor kShadow{0x5A, 0x3E, 0x1E};  // tinted warm, drawn faint
}  // namespace palette

// How one named look of the course media is drawn. Colours the object sets itself win
// over the look's: the course's default black ink and "no background" leave the look
// free to choose.
struct LookStyle {
    QColor ink = palette::kInk;
    QColor fill{};  // invalid: none
    QColor edge{};  // invalid: none
    qreal edgeWidth = 0;
    qreal radius = 0;
    qreal inset = 4;  // between the edge and the text
    int shadow = 0;   // depth of a soft drop shadow, in page units; 0 for none
    bool heading = false;
    bool burst = false;   // a clip drawn as a burst of sparks while it runs its frames
    bool dashed = false;  // an edge drawn in dashes: a place still to be filled
    bool grip = false;    // two columns of dots before the text: a thing to pick up
};

// The look of a button that names none and has no picture.
inline const QString kButtonLook = QStringLiteral("button");

const LookStyle& lookStyle(const QString& name);

// The course's type: one family throughout, sized in page units.
QFont courseFont(int pixelSize, bool bold, bool heading = false);

// The text colour an object shows: its own, unless it left the default black.
QColor inkOf(const DisplayObject& object, const LookStyle& look);
QColor toColor(Colour colour);

// Style sheets of the run-time controls; colours of text come from each widget's palette.
const QString& lineEditSheet();
const QString& chooserSheet();
const QString& pushButtonSheet();
const QString& radioButtonSheet();

}  // namespace cuaderno
