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
inline const QColor kSoftInk{0x6B, 0x5E, 0x50};    // notes and labels
inline const QColor kDeepTeal{0x1F, 0x4E, 0x5F};   // titles
inline const QColor kTeal{0x2A, 0x9D, 0x8F};       // accents that carry no text
inline const QColor kTealInk{0x1E, 0x6F, 0x66};    // teal for text on light grounds
inline const QColor kCoral{0xC7, 0x45, 0x10};      // the primary action, white text on it
inline const QColor kCoralDark{0x9A, 0x34, 0x12};  // its edge and pressed state
inline const QColor kBrick{0xA3, 0x40, 0x1A};      // warm headings on light grounds
inline const QColor kSun{0xFF, 0xD1, 0x66};        // the points counter
inline const QColor kCard{0xFF, 0xFF, 0xFF};
inline const QColor kCardEdge{0xF0, 0xE2, 0xCC};
inline const QColor kFieldEdge{0xD9, 0xC9, 0xB0};
inline const QColor kShadow{0x5A, 0x3E, 0x1E};  // tinted warm, drawn faint
inline const QColor kHeader{0x0B, 0x5E, 0x57};  // the header bar, white text on it
// The lightest part of the header bar's artwork (header.svg) where its texts lie: the top
// of its gradient under both of its sheens.
inline const QColor kHeaderGround{0x1F, 0x6B, 0x65};
// The palest tint of the cover pages' artwork behind their panels' texts.
inline const QColor kCoverGround{0xE4, 0xF2, 0xFB};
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
    bool burst = false;     // a clip drawn as a burst of sparks while it runs its frames
    bool boldText = false;  // set in bold whatever the object asks, to carry its colours
    // What the look's text lies on where its own fill is translucent or absent: the
    // artwork it is laid out over.
    QColor ground = palette::kPaper;
    bool dashed = false;  // an edge drawn in dashes: a place still to be filled
    bool grip = false;    // two columns of dots before the text: a thing to pick up
};

// The look of a button that names none and has no picture.
inline const QString kButtonLook = QStringLiteral("button");

const LookStyle& lookStyle(const QString& name);

// The course's type: one family throughout, sized in page units.
QFont courseFont(int pixelSize, bool bold, bool heading = false);

// A typeface that the content names, with a free one of the same metrics where it is
// not installed, so that a text takes the same width everywhere.
QFont namedFont(const QString& family, int pixelSize, bool bold);
// The typefaces that namedFont knows a stand-in for.
QStringList namedFamilies();

// The text colour an object shows: its own, unless it left the default black.
QColor inkOf(const DisplayObject& object, const LookStyle& look);
QColor toColor(Colour colour);

// The text colour of a run-time control and the colour its face gives that text.
struct ControlColours {
    QColor ink;
    QColor ground;
};
ControlColours pushButtonColours();
ControlColours chooserColours();
ControlColours chooserSelectionColours();
// A text field's face; the text on it takes the field's own colour.
QColor lineEditGround();
ControlColours lineEditSelectionColours();

// Style sheets of the run-time controls; colours of text come from each widget's palette.
const QString& lineEditSheet();
// A crossword's one-letter cell: square, with no padding to eat into its letter.
const QString& letterCellSheet();
const QString& chooserSheet();
const QString& pushButtonSheet();
const QString& radioButtonSheet();

}  // namespace cuaderno
