#pragma once

#include "engine/display_object.h"

#include <QPointF>

namespace cuaderno {

enum class EventKind {
    PointerDown,  // anywhere on the screen
    PointerUp,    // anywhere on the screen
    Tick,         // once per displayed picture
    Swipe,        // a horizontal flick anywhere on the screen
    ObjectDown,   // pointer down on one object
    Change,       // a run-time control's value changed
};

struct Event {
    EventKind kind = EventKind::Tick;
    ObjectId target = kNoObject;  // the touched object, or the control that changed
    QPointF position{};           // page units
    int direction = 0;            // swipes: +1 towards the right (back), -1 towards the left
    int value = 0;                // changes: the chosen entry or value
};

}  // namespace cuaderno
