#pragma once

#include "app/swipe_recogniser.h"

#include "engine/display_object.h"

#include <QObject>
#include <QPointF>

#include <functional>

class QGraphicsView;

namespace cuaderno {

// Where pointer input goes once it is in page units.
class PointerSink {
  public:
    virtual ~PointerSink() = default;
    virtual void pointerDown(QPointF at) = 0;
    virtual void pointerMove(QPointF at) = 0;
    virtual void pointerUp(QPointF at) = 0;
    virtual void swipe(int direction) = 0;
};

// Whether a press that lands on an object of this kind belongs to that object alone:
// buttons (tiles, sound, verify, hints, letter keys) and the run-time controls act at
// the press, so a flick that starts on one must not also turn the page. Pictures,
// plain and editable text and empty places leave the press free to become a swipe.
bool actsAtPress(ObjectKind kind);

// One press at a time, from one stream of events: the sink gets exactly one down and
// one up per press, and a swipe, when the track is one, between the two.
class PointerRouter {
  public:
    explicit PointerRouter(PointerSink& sink) : sink_(sink) {}

    // A press that may not swipe still goes down and up; its track is never a swipe.
    void press(QPointF at, quint64 timeMs, bool maySwipe = true);
    void move(QPointF at, quint64 timeMs);
    void release(QPointF at, quint64 timeMs);
    // Ends a press whose release will never come, at the last position seen.
    void abandon();
    bool pressed() const { return pressed_; }

  private:
    PointerSink& sink_;
    SwipeRecogniser swipe_;
    bool pressed_ = false;
    QPointF last_;
};

// Reads mouse events (touch arrives as mouse events synthesised from it) off the view's
// viewport without taking them, so the embedded widgets still get their focus and
// clicks, and hands them to the router in page units.
class PointerInput : public QObject {
  public:
    // `popupOpen` says when a chooser's list is open: presses then belong to it.
    // `reachesControl` says whether a press at a page point lands on a run-time control
    // or an editable field; any other press is kept from the widgets, so that one lying
    // under an overlay can neither take it nor keep the focus. `maySwipe` says whether a
    // press at a page point may turn into a swipe.
    PointerInput(QGraphicsView& view, PointerSink& sink, std::function<bool()> popupOpen,
                 std::function<bool(QPointF)> reachesControl,
                 std::function<bool(QPointF)> maySwipe);

    PointerRouter& router() { return router_; }
    // The press can no longer end by itself: a popup took the pointer, the window lost it.
    void abandonPress() { router_.abandon(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointF toPage(QPointF viewportPosition) const;

    QGraphicsView& view_;
    PointerRouter router_;
    std::function<bool()> popupOpen_;
    std::function<bool(QPointF)> reachesControl_;
    std::function<bool(QPointF)> maySwipe_;
};

}  // namespace cuaderno
