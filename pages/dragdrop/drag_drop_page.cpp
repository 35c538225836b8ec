/*
 * Runs a page on which tiles are dragged onto slots, driven by pointer events and a tick. A press
 * only marks a tile as dragged; the tick then moves marked tiles to the pointer and settles the
 * rest, on their slot or back home. A release counted here clears the marks, stores where each
 * tile lies and charges for wrong tiles on slots, before the next tick settles anything. setUp
 * must run at each entry, because it finds the object ids that the other steps use.
 */
#include "pages/dragdrop/drag_drop_page.h"

#include "shell/answer_check.h"
#include "shell/hints_overlay.h"
#include "shell/sound_buttons.h"
#include "shell/stored_values.h"

#include <cmath>

namespace cuaderno {

namespace {

// The answer colours: a placed tile is a right answer, one at home shows none.
constexpr Colour kPlaced = kRightAnswer;
constexpr Colour kAtHome = kEditedAnswer;
constexpr int kSlotEmpty = 1;
constexpr int kSlotFilled = 2;

// A stored coordinate is used only when it is a finite number this close to the page;
// anything else reads as absent.
constexpr double kFarthestStoredPosition = 10000;

std::optional<double> storedCoordinate(const ProgressStore& store, const QString& key) {
    const std::optional<double> number = storedNumber(store, key);
    if (number && std::abs(*number) > kFarthestStoredPosition)
        return std::nullopt;
    return number;
}

}  // namespace

DragDropPage::DragDropPage(PageSequencer& course, DragDropRecord record)
    : course_(course), record_(std::move(record)) {
    const int n = record_.page;
    // k counts from 1 as the names do, the list from 0. On page 5 the second tile gets the keys
    // palavra5_2x and palavra5_2y and, unless it is a distractor, the flag alternativaValor5_2.
    // The order of tiles_ matches record_.tiles, so one index serves both.
    for (int k = 1; k <= record_.tileCount(); ++k) {
        const DragTile& tile = record_.tiles[k - 1];
        tiles_.push_back({tile.name + 'x', tile.name + 'y',
                          tile.isDistractor()
                              ? QString()
                              : QStringLiteral("alternativaValor%1_%2").arg(n).arg(k)});
    }
    hintsButton_ = QStringLiteral("dicas%1_bt").arg(n);
}

void DragDropPage::setUp() {
    const int n = record_.page;
    course_.showCounterOf(n);
    if (record_.setUpHidesHints)
        hideHints(course_);
    loadRecordings(course_, n);
    HandlerRegistry& handlers = course_.handlers();
    handlers.attach(EventKind::PointerDown, record_.pageHandler,
                    [this](const Event& event) { pointerDown(event); });
    // The objects are laid out anew at every entry; the handlers below act only while
    // the page is shown, so the ids found now serve every one of their runs.
    slotIds_.clear();
    for (const QString& slot : record_.slotNames)
        slotIds_.push_back(course_.id(slot));
    // Clearing dragged here ends a drag that was still open when the page was left, and tick
    // relies on it. The ids must be in place before restorePositions, which moves the tiles
    // through them.
    for (size_t k = 0; k < tiles_.size(); ++k) {
        Tile& tile = tiles_[k];
        tile.dragged = false;
        tile.id = course_.id(record_.tiles[k].name);
    }
    if (record_.setsTileLook) {
        for (size_t k = 0; k < tiles_.size(); ++k) {
            DisplayObject& shown = tileObject(int(k));
            shown.border = false;
            shown.background = false;
            shown.backgroundColor = 0xFFFFFF;
        }
    }
    restorePositions();
    if (record_.dragStartOnTiles) {
        for (size_t k = 0; k < tiles_.size(); ++k) {
            handlers.attachTo(tiles_[k].id, EventKind::ObjectDown, record_.dragStartHandler,
                              [this, k](const Event&) { dragStart(int(k)); });
        }
    } else {
        handlers.attach(EventKind::PointerDown, record_.dragStartHandler,
                        [this](const Event& event) {
                            // A press on no object is ruled out first, so it cannot match a tile
                            // whose id is kNoObject.
                            for (size_t k = 0; k < tiles_.size(); ++k) {
                                if (event.target != kNoObject && event.target == tiles_[k].id)
                                    dragStart(int(k));
                            }
                        });
    }
    handlers.attach(EventKind::PointerUp, record_.dropHandler,
                    [this](const Event&) { pointerUp(); });
    handlers.attach(EventKind::Tick, record_.tickHandler, [this](const Event&) { tick(); });
}

// Positions only: colours, slot states and awards follow from the first tick.
void DragDropPage::restorePositions() {
    const ProgressStore& store = course_.store();
    for (size_t k = 0; k < tiles_.size(); ++k) {
        const std::optional<double> x = storedCoordinate(store, tiles_[k].xKey);
        const std::optional<double> y = storedCoordinate(store, tiles_[k].yKey);
        if (x && y)
            tileObject(int(k)).rect.moveTopLeft(QPointF(*x, *y));
    }
}

void DragDropPage::pointerDown(const Event& event) {
    // Set before the page test, so a press on another page also clears it and its release is not
    // counted here.
    pressBeganHere_ = shown();
    if (!pressBeganHere_)
        return;
    const ObjectId touched = event.target;
    if (handleSoundButtonTouch(course_, record_.page, touched))
        return;
    if (course_.stage().is(touched, hintsButton_)) {
        openHints(course_, {record_.hintPage, record_.hintsRaised});
        return;
    }
    if (course_.stage().is(touched, u"dicas_mc.voltar_bt"))
        closeHints(course_);
}

void DragDropPage::dragStart(int tile) {
    if (!shown())
        return;
    // Nothing moves until the next tick: no grab offset, no colour, no slot change.
    tiles_[tile].dragged = true;
    // Only drawn on top; what lies under the pointer stays the same.
    course_.raiseOnPage(tiles_[tile].id);
}

void DragDropPage::pointerUp() {
    // This stands before the page test so that a release on another page ends the drag too.
    // Without the setting, the marks stay until a release counted here or the next setUp.
    if (record_.endsDragsOnAnyPage) {
        for (Tile& tile : tiles_)
            tile.dragged = false;
    }
    if (!shown() || !pressBeganHere_)
        return;
    // Every tile is stored, moved or not, at the place it has before settling; the next tick
    // decides whether it stays, snaps or goes home.
    for (size_t k = 0; k < tiles_.size(); ++k) {
        tiles_[k].dragged = false;
        storePosition(int(k), tileObject(int(k)));
    }
    coverTest();
}

// Judges the tiles as they were let go, since settle has not run yet. Two wrong tiles on one slot
// cost one penalty, but one wrong tile across two slots costs two.
void DragDropPage::coverTest() {
    const Stage& stage = course_.stage();
    for (size_t s = 0; s < slotIds_.size(); ++s) {
        // One penalty per slot however many wrong tiles lie on it; no flag, no floor.
        for (size_t k = 0; k < tiles_.size(); ++k) {
            if (record_.tiles[k].slot != int(s) && stage.overlaps(slotIds_[s], tiles_[k].id)) {
                course_.score(record_.page, -record_.penalty);
                break;
            }
        }
    }
}

bool DragDropPage::anyDragged() const {
    for (const Tile& tile : tiles_) {
        if (tile.dragged)
            return true;
    }
    return false;
}

void DragDropPage::tick() {
    if (record_.staysWhileHeld && anyDragged() && !shown()) {
        // The entry's set-up ends the drag; the steps below then see the page as usual.
        course_.timeline().goTo(record_.page);
    }
    if (!shown())
        return;
    follow();
    settle();
}

void DragDropPage::follow() {
    const QPointF pointer = course_.pointer();
    for (size_t k = 0; k < tiles_.size(); ++k) {
        if (!tiles_[k].dragged)
            continue;
        QRectF& box = tileObject(int(k)).rect;
        // With the pointer at (100, 200) and a box 40 wide and 30 high, the top-left corner goes
        // to (80, 170), so the tile stands above the pointer.
        if (record_.follow == FollowAnchor::BottomMiddle)
            box.moveTopLeft(pointer - QPointF(box.width() / 2, box.height()));
        else
            box.moveTopLeft(pointer);
    }
}

void DragDropPage::settle() {
    for (size_t k = 0; k < tiles_.size(); ++k) {
        DisplayObject& tile = tileObject(int(k));
        const int slot = record_.tiles[k].slot;
        // A distractor has no slot to index, so it is dealt with before the lookup below: unless
        // held, it goes home at every tick.
        if (slot == DragTile::kDistractor) {
            if (!tiles_[k].dragged)
                tile.rect.moveTopLeft(record_.tiles[k].home);
            continue;
        }
        DisplayObject& slotObject = *course_.stage().object(slotIds_[slot]);
        if (record_.placement == Placement::Snap)
            settleSnapping(int(k), tile, slotObject);
        else
            settleWhereLetGo(int(k), tile, slotObject);
    }
}

// Runs at every tick, for resting tiles too. A tile let go on its slot is put at the slot's corner
// plus its offset: a slot at (200, 300) and an offset of (5, -2) give (205, 298). The new place
// must still overlap the slot, or the next tick would send the tile home; reading the record
// checks this. The award is asked for again at each such tick, under the tile's own flag.
void DragDropPage::settleSnapping(int k, DisplayObject& tile, DisplayObject& slot) {
    const bool dragged = tiles_[k].dragged;
    if (boxesOverlap(slot.rect, tile.rect)) {
        if (!dragged) {
            tile.rect.moveTopLeft(slot.rect.topLeft() + record_.tiles[k].snapOffset);
            tile.textColor = kPlaced;
            slot.frame = kSlotFilled;
            course_.award(record_.page, tiles_[k].awardFlag, record_.award);
        } else if (record_.liftRule) {
            tile.textColor = kAtHome;
            slot.frame = kSlotEmpty;
        }
        return;
    }
    if (!dragged)
        goHome(k, tile);
}

// The tile keeps the place where it was let go, so that place is stored instead of a snapped one.
// Neither colour nor slot frame changes in this mode, and goHome is not used below, as it would
// set the colour.
void DragDropPage::settleWhereLetGo(int k, DisplayObject& tile, const DisplayObject& slot) {
    if (tiles_[k].dragged)
        return;
    if (boxesOverlap(slot.rect, tile.rect)) {
        storePosition(k, tile);
        course_.award(record_.page, tiles_[k].awardFlag, record_.award);
        return;
    }
    tile.rect.moveTopLeft(record_.tiles[k].home);
}

void DragDropPage::goHome(int k, DisplayObject& tile) {
    tile.rect.moveTopLeft(record_.tiles[k].home);
    tile.textColor = kAtHome;
}

void DragDropPage::storePosition(int k, const DisplayObject& tile) {
    ProgressStore& store = course_.store();
    store.write(tiles_[k].xKey, tile.rect.x());
    store.write(tiles_[k].yKey, tile.rect.y());
}

}  // namespace cuaderno
