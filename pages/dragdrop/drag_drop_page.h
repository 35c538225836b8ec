#pragma once

#include "pages/dragdrop/drag_drop_record.h"
#include "shell/page_sequencer.h"

#include <vector>

namespace cuaderno {

// A page of tiles that the learner drags onto slots. Every drag-and-drop page runs this
// one behaviour over its own record.
class DragDropPage {
  public:
    DragDropPage(PageSequencer& course, DragDropRecord record);
    DragDropPage(const DragDropPage&) = delete;
    DragDropPage& operator=(const DragDropPage&) = delete;

    // Run at every entry to the page.
    void setUp();

    const DragDropRecord& record() const { return record_; }

  private:
    struct Tile {
        QString xKey;             // palavraN_kx
        QString yKey;             // palavraN_ky
        QString awardFlag;        // alternativaValorN_k; empty for a distractor
        bool dragged = false;     // palavraN_k_var
        ObjectId id = kNoObject;  // as laid out for the visit the page is on
    };

    void pointerDown(const Event& event);  // pressionadoN
    void dragStart(int tile);              // arrastaN
    void pointerUp();                      // soltaN
    void tick();                           // loopN
    void follow();
    void settle();
    void settleSnapping(int k, DisplayObject& tile, DisplayObject& slot);
    void settleWhereLetGo(int k, DisplayObject& tile, const DisplayObject& slot);
    void goHome(int k, DisplayObject& tile);
    void storePosition(int k, const DisplayObject& tile);
    void coverTest();
    void restorePositions();
    bool anyDragged() const;
    bool shown() const { return course_.page() == record_.page; }
    DisplayObject& tileObject(int k) { return *course_.stage().object(tiles_[k].id); }

    PageSequencer& course_;
    DragDropRecord record_;
    std::vector<Tile> tiles_;
    std::vector<ObjectId> slotIds_;
    QString hintsButton_;
    // Whether the press under way began while this page was shown: a release belongs to
    // the page of its press, so the swipe that brought the learner here costs nothing.
    bool pressBeganHere_ = false;
};

}  // namespace cuaderno
