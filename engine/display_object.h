#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace cuaderno {

// Objects are never reused: an id names one object for the whole run, so a handler
// that kept the id of an object that is gone simply finds nothing.
using ObjectId = quint32;
// 0xRRGGBB, as the course writes its colours.
using Colour = quint32;
constexpr ObjectId kNoObject = 0;

enum class ObjectKind {
    Text,         // a text field, editable or not; presses count like a button's
    Button,       // a picture or label that takes presses
    Clip,         // holds children and shows one of its numbered frames
    Picture,      // artwork that takes no input
    Chooser,      // run-time drop-down chooser
    PushButton,   // run-time push button
    RadioButton,  // run-time radio button, joined to a named group
};

enum class TextAlign { Left, Center, Right };

// What the view needs to draw an object that the engine does not reason about.
struct Look {
    QString picture{};  // SVG of the course media, or empty
    QString family{};   // a typeface the content names; empty for the course's own
    int fontSize = 18;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    QString style{};  // named style of the view: "header", "answerBox", "title", ...
    bool operator==(const Look&) const = default;
};

struct DisplayObject {
    ObjectId id = kNoObject;
    QString name{};
    ObjectKind kind = ObjectKind::Picture;
    ObjectId parent = kNoObject;  // the clip that holds it
    std::vector<ObjectId> children{};
    // Frames of the parent clip on which this object is present; empty means all.
    std::vector<int> onFrames{};

    QRectF rect{};  // page units, absolute
    bool visible = true;
    // A clip that takes input covers what lies under it (an overlay); a picture never does.
    bool takesInput = false;

    QString text{};
    Colour textColor = 0x000000;
    bool border = false;
    Colour borderColor = 0x000000;
    bool background = false;
    Colour backgroundColor = 0xFFFFFF;
    bool editable = false;
    bool multiline = false;
    int maxLength = 0;  // limit on typing; 0 for none. Text set by the course is never cut.

    int frame = 1;
    int frameCount = 1;
    bool playing = false;  // a clip running through its frames

    // Run-time controls.
    QStringList items{};
    int currentItem = -1;
    QString group{};
    bool checked = false;
    int value = 0;

    Look look{};
    bool operator==(const DisplayObject&) const = default;
};

}  // namespace cuaderno
