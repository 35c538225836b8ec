#pragma once

#include "content/course_content.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include <vector>

namespace cuaderno {

// One tile of a drag-and-drop page: where it rests and which slot takes it.
struct DragTile {
    QString name;  // palavraN_k
    QPointF home;  // top-left corner, page units
    QSizeF size;   // of its box, as laid out
    // Index into the record's slotNames; kDistractor for a tile that no slot takes.
    int slot = -1;
    // Added to the slot's top-left corner where the tile snaps in.
    QPointF snapOffset;

    static constexpr int kDistractor = -1;
    bool isDistractor() const { return slot == kDistractor; }
};

// Where a tile that belongs comes to rest once let go over its slot.
enum class Placement {
    Snap,       // on the slot's top-left corner (plus the tile's offset), green, slot filled
    WhereLetGo  // exactly where it was let go; nothing changes colour or state
};

// The point of a dragged tile that the pointer holds.
enum class FollowAnchor { BottomMiddle, TopLeft };

// One drag-and-drop page as its content gives it. The pages of the kind share one
// behaviour; every way in which one differs from another is a field here.
struct DragDropRecord {
    int page = 0;
    std::vector<DragTile> tiles;
    QStringList slotNames;          // encaixeN_k, or the one slot encaixeN that every tile shares
    std::vector<QRectF> slotBoxes;  // as laid out, in the order of `slotNames`

    int award = 0;    // per tile that belongs, once for the life of the store
    int penalty = 0;  // per slot covered by a tile it does not take, at every pointer-up
    Placement placement = Placement::Snap;
    // A placed tile lifted again turns black and empties its slot while over it.
    bool liftRule = true;
    FollowAnchor follow = FollowAnchor::BottomMiddle;
    bool setUpHidesHints = true;
    // The set-up gives every tile no border and no background.
    bool setsTileLook = true;
    // The drag start listens on each tile rather than on the whole screen.
    bool dragStartOnTiles = false;
    // While a tile is held, another page shown is taken back at the next tick.
    bool staysWhileHeld = false;
    // Every pointer-up ends the drags, whatever page it happens on.
    bool endsDragsOnAnyPage = false;

    int hintPage = 0;
    bool hintsRaised = true;
    QString recording;  // what the sound button plays

    QString pageHandler;       // pressionadoN
    QString dragStartHandler;  // arrastaN
    QString dropHandler;       // soltaN
    QString tickHandler;       // loopN

    int tileCount() const { return int(tiles.size()); }

    // Reads the page's record and checks its layout: every object the kind touches is
    // there, and no tile at rest lies over a slot that does not take it. Throws
    // ContentError naming the file and the field.
    static DragDropRecord read(const PageContent& content);
};

}  // namespace cuaderno
