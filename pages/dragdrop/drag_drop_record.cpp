/*
 * Reads a drag-and-drop page's record and checks it against the shell and the page's layout, so
 * that a page that does not fit them is refused before it runs. The fields are read first, with
 * names for tiles, slots and handlers made from the page number. The record is then compared with
 * what the shell holds on hints and sounds. Last comes the layout, which supplies the tile sizes
 * and slot boxes that the checks of places need.
 */
#include "pages/dragdrop/drag_drop_record.h"

#include "engine/stage.h"
#include "shell/hints_overlay.h"
#include "shell/sound_buttons.h"

namespace cuaderno {

namespace {

// A field outside this list is refused. Many settings have a default, so a misspelt one would
// otherwise pass unnoticed and the default would apply.
const QStringList kFields = {
    QStringLiteral("tiles"),          QStringLiteral("sharedSlot"),
    QStringLiteral("award"),          QStringLiteral("penalty"),
    QStringLiteral("placement"),      QStringLiteral("liftRule"),
    QStringLiteral("follow"),         QStringLiteral("setUpHidesHints"),
    QStringLiteral("setsTileLook"),   QStringLiteral("dragStart"),
    QStringLiteral("staysWhileHeld"), QStringLiteral("endsDragsOnAnyPage"),
    QStringLiteral("hintPage"),       QStringLiteral("hintsRaised"),
    QStringLiteral("recording"),      QStringLiteral("handlers"),
};
const QStringList kTileFields = {QStringLiteral("home"), QStringLiteral("distractor"),
                                 QStringLiteral("snapOffset")};
const QStringList kHandlerFields = {QStringLiteral("dragStart"), QStringLiteral("drop"),
                                    QStringLiteral("tick")};

QPointF readPoint(const RecordReader& reader, const QString& field) {
    const QJsonArray pair = reader.array(field);
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        reader.fail(field, QStringLiteral("[x, y]"));
    return {pair[0].toDouble(), pair[1].toDouble()};
}

// An absent field gives the fallback, but an unknown text is an error whose message joins the
// choices, such as "snap or whereLetGo". Nothing is returned after fail, so fail must not come
// back.
template <typename Choice>
Choice readChoice(const RecordReader& record, const QString& field,
                  std::initializer_list<std::pair<const char*, Choice>> choices, Choice fallback) {
    if (!record.has(field))
        return fallback;
    const QString name = record.text(field);
    QStringList names;
    for (const auto& [text, value] : choices) {
        if (name == QLatin1String(text))
            return value;
        names << QString::fromLatin1(text);
    }
    record.fail(field, names.join(QStringLiteral(" or ")));
}

// Needs out.page for the names and out.placement for the snapOffset rule, so both must be set
// before the call.
void readTiles(const RecordReader& record, DragDropRecord& out, bool sharedSlot) {
    const QString field = QStringLiteral("tiles");
    const QJsonArray list = record.array(field);
    if (list.isEmpty())
        record.fail(field, QStringLiteral("a list of tiles"));
    int belonging = 0;
    for (int i = 0; i < list.size(); ++i) {
        const RecordReader tile = record.element(list, i, field);
        tile.rejectUnknownFields(kTileFields);
        DragTile t;
        t.name = QStringLiteral("palavra%1_%2").arg(out.page).arg(i + 1);
        t.home = readPoint(tile, QStringLiteral("home"));
        // belonging counts the tiles with a slot so far. Tiles one and two get slots 0 and 1; if
        // the second were a distractor, a third that belongs would find belonging at 1 and i at 2
        // and be refused. With a shared slot every tile that belongs gets slot 0, and distractors
        // may stand anywhere.
        if (!tile.flag(QStringLiteral("distractor"), false)) {
            // Tile k goes into slot k: the tiles that belong come first, distractors after.
            if (!sharedSlot && belonging != i)
                tile.fail(QStringLiteral("distractor"),
                          QStringLiteral("distractor tiles after every tile that belongs"));
            t.slot = sharedSlot ? 0 : belonging;
            ++belonging;
        }
        // Only settleSnapping uses the offset, so on a distractor or with whereLetGo it would do
        // nothing.
        if (tile.has(QStringLiteral("snapOffset"))) {
            if (t.isDistractor() || out.placement != Placement::Snap)
                tile.fail(QStringLiteral("snapOffset"),
                          QStringLiteral("an offset only on a tile that snaps into a slot"));
            t.snapOffset = readPoint(tile, QStringLiteral("snapOffset"));
        }
        out.tiles.push_back(t);
    }
    if (belonging == 0)
        record.fail(field, QStringLiteral("at least one tile that belongs to a slot"));
    if (sharedSlot) {
        out.slotNames << QStringLiteral("encaixe%1").arg(out.page);
    } else {
        // Names count from 1 while t.slot counts from 0, so slotNames[0] on page 5 is encaixe5_1.
        for (int k = 1; k <= belonging; ++k)
            out.slotNames << QStringLiteral("encaixe%1_%2").arg(out.page).arg(k);
    }
}

// What the shell already holds for every page must agree with the record, so that the
// page file says all that its page does.
void checkAgainstShell(const RecordReader& record, const DragDropRecord& out) {
    const HintEntry hints = hintEntryOf(out.page);
    if (out.hintPage != hints.hintPage)
        record.fail(QStringLiteral("hintPage"), QString::number(hints.hintPage));
    if (out.hintsRaised != hints.raise)
        record.fail(QStringLiteral("hintsRaised"), hints.raise ? "true" : "false");
    // The shell must hold exactly one sound button for the page; with none or several there is no
    // single recording to compare, and the message says "no sound".
    const std::vector<SoundButton> buttons = soundButtonsOf(out.page);
    if (buttons.size() != 1 || buttons.front().media != out.recording)
        record.fail(QStringLiteral("recording"),
                    buttons.size() == 1 ? buttons.front().media : QStringLiteral("no sound"));
}

// A tile at rest over a slot that does not take it costs points at every pointer-up, taps
// included; a tile at home over its own slot would be placed without being moved. Either
// is a fault of the layout, and the course does not start with one.
void checkPlaces(const PageContent& content, const DragDropRecord& record) {
    auto refuse = [&](const DragTile& tile, const QString& what) {
        throw ContentError(content.file, QStringLiteral("objects"),
                           QStringLiteral("%1 %2").arg(tile.name, what));
    };
    // Gives the name of the first slot under the box that is not the tile's own, or an empty text.
    // No slot is a distractor's own, so for it every slot counts.
    auto otherSlotUnder = [&](const DragTile& tile, const QRectF& box) -> QString {
        for (int s = 0; s < int(record.slotNames.size()); ++s) {
            if (s != tile.slot && boxesOverlap(box, record.slotBoxes[s]))
                return record.slotNames[s];
        }
        return {};
    };
    for (const DragTile& tile : record.tiles) {
        const QRectF home(tile.home, tile.size);
        if (const QString slot = otherSlotUnder(tile, home); !slot.isEmpty())
            refuse(tile, QStringLiteral("at home clear of %1, which does not take it").arg(slot));
        if (tile.isDistractor())
            continue;
        const QRectF& own = record.slotBoxes[tile.slot];
        if (boxesOverlap(home, own))
            refuse(tile, QStringLiteral("at home clear of its own slot %1")
                             .arg(record.slotNames[tile.slot]));
        // Without snapping the resting place is wherever the learner lets go, so it cannot be
        // checked ahead.
        if (record.placement != Placement::Snap)
            continue;
        const QRectF snapped(own.topLeft() + tile.snapOffset, tile.size);
        // A snapped tile that missed its slot would fail the overlap test of settleSnapping at the
        // next tick and be sent home. A slot at (200, 300), 80 wide, with an offset of (90, 0)
        // puts the tile at x 290, past the slot's right edge at 280, and is refused.
        if (!boxesOverlap(snapped, own))
            refuse(tile, QStringLiteral("snapped onto its own slot %1 (its snap position "
                                        "misses it)")
                             .arg(record.slotNames[tile.slot]));
        if (const QString slot = otherSlotUnder(tile, snapped); !slot.isEmpty())
            refuse(tile, QStringLiteral("snapped clear of %1, which does not take it").arg(slot));
    }
}

void checkLayout(const PageContent& content, DragDropRecord& record) {
    const int n = record.page;
    for (DragTile& tile : record.tiles) {
        // o may be null here; the first requireLayout has to throw in that case, as the next one
        // reads o->rect without a test.
        const DisplayObject* o = topLevelObject(content, tile.name);
        // A button: the press on a tile belongs to the drag, never to a swipe or a widget.
        requireLayout(content, tile.name, o && o->kind == ObjectKind::Button && o->takesInput,
                      QStringLiteral("a tile (a button that takes presses)"));
        requireLayout(content, tile.name, !o->rect.isEmpty(),
                      QStringLiteral("a tile with a box, not"));
        tile.size = o->rect.size();
    }
    // With three tiles in the record, palavraN_4 must not exist: a fourth would lie on the page
    // without any handler moving it.
    const QString extra = QStringLiteral("palavra%1_%2").arg(n).arg(record.tileCount() + 1);
    requireLayout(content, extra, !topLevelObject(content, extra),
                  QStringLiteral("as many tiles as the record, not"));
    for (const QString& slot : record.slotNames) {
        const DisplayObject* o = topLevelObject(content, slot);
        // Snapping sets the slot's frame to 1 or 2, so the slot must then be a clip with at least
        // two frames. In the other mode a box is enough, since the slot is only compared with
        // tiles.
        const bool changesState = record.placement == Placement::Snap;
        requireLayout(content, slot,
                      o && !o->rect.isEmpty() &&
                          (!changesState || (o->kind == ObjectKind::Clip && o->frameCount >= 2)),
                      changesState
                          ? QStringLiteral("a slot (a clip with an empty and a filled frame)")
                          : QStringLiteral("a slot with a box"));
        // Pushed in the order of slotNames, so tile.slot picks the matching entry in both lists.
        record.slotBoxes.push_back(o->rect);
    }
    const QString sound = QStringLiteral("botao%1_1").arg(n);
    requireLayout(content, sound, topLevelObject(content, sound), QStringLiteral("a sound button"));
    const QString hints = QStringLiteral("dicas%1_bt").arg(n);
    requireLayout(content, hints, topLevelObject(content, hints), QStringLiteral("a hints button"));
    checkPlaces(content, record);
}

}  // namespace

DragDropRecord DragDropRecord::read(const PageContent& content) {
    const RecordReader record = content.reader();
    record.rejectUnknownFields(kFields);
    DragDropRecord out;
    const int n = content.page;
    out.page = n;
    out.placement = readChoice(record, QStringLiteral("placement"),
                               {{"snap", Placement::Snap}, {"whereLetGo", Placement::WhereLetGo}},
                               Placement::Snap);
    readTiles(record, out, record.flag(QStringLiteral("sharedSlot"), false));
    out.award = record.amount(QStringLiteral("award"));
    out.penalty = record.amount(QStringLiteral("penalty"));
    out.liftRule = record.flag(QStringLiteral("liftRule"), true);
    out.follow = readChoice(
        record, QStringLiteral("follow"),
        {{"bottomMiddle", FollowAnchor::BottomMiddle}, {"topLeft", FollowAnchor::TopLeft}},
        FollowAnchor::BottomMiddle);
    out.setUpHidesHints = record.flag(QStringLiteral("setUpHidesHints"), true);
    out.setsTileLook = record.flag(QStringLiteral("setsTileLook"), true);
    out.dragStartOnTiles = readChoice(record, QStringLiteral("dragStart"),
                                      {{"screen", false}, {"tiles", true}}, false);
    out.staysWhileHeld = record.flag(QStringLiteral("staysWhileHeld"), false);
    out.endsDragsOnAnyPage = record.flag(QStringLiteral("endsDragsOnAnyPage"), false);
    out.hintPage = record.integer(QStringLiteral("hintPage"));
    out.hintsRaised = record.flag(QStringLiteral("hintsRaised"), true);
    out.recording = record.text(QStringLiteral("recording"));

    const QString number = QString::number(n);
    out.pageHandler = QStringLiteral("pressionado") + number;
    out.dragStartHandler = QStringLiteral("arrasta") + number;
    out.dropHandler = QStringLiteral("solta") + number;
    out.tickHandler = QStringLiteral("loop") + number;
    // Page 5 gets arrasta5, solta5 and loop5 unless the record renames them, one by one; a name
    // left out keeps its default. The page handler cannot be renamed, since kHandlerFields has no
    // entry for it.
    if (record.has(QStringLiteral("handlers"))) {
        const RecordReader names = record.child(QStringLiteral("handlers"));
        names.rejectUnknownFields(kHandlerFields);
        out.dragStartHandler = names.text(QStringLiteral("dragStart"), out.dragStartHandler);
        out.dropHandler = names.text(QStringLiteral("drop"), out.dropHandler);
        out.tickHandler = names.text(QStringLiteral("tick"), out.tickHandler);
    }
    checkAgainstShell(record, out);
    // The layout check also fills tile.size and slotBoxes, so out is not complete until it has
    // returned.
    checkLayout(content, out);
    return out;
}

}  // namespace cuaderno
