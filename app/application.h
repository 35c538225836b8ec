#pragma once

#include "app/pointer_input.h"
#include "app/stage_view.h"
#include "app/widget_pool.h"
#include "engine/change_counting_store.h"
#include "pages/page_table.h"
#include "shell/idle_watch.h"
#include "shell/page_sequencer.h"

#include <QGraphicsScene>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSocketNotifier;

namespace cuaderno {

// The course in a window: the sequencer, the view that mirrors its stage, the input
// that feeds it and the display tick. Everything the course does happens here, on the
// one thread, one event at a time.
class Application : public QObject, private PointerSink {
  public:
    // Throws ContentError when a page's record is not what its kind needs.
    Application(const CourseContent& content, ProgressStore& store, SoundSystem& sound);
    ~Application() override;

    // Opens the first page, shows the window and starts the display tick.
    void start();
    // Ends the application as the exit button does; the course may still refuse.
    void requestExit();

    PageSequencer& course() { return course_; }
    PageView& view() { return view_; }
    StageView& stageView() { return stageView_; }
    WidgetPool& widgets() { return pool_; }
    // Whether the display tick is running; it rests while nothing on the page can change.
    bool ticking() const { return tick_.isActive() || tickSoon_.isActive(); }
    // Whether an event is waiting for the tick that brings its frame.
    bool frameDue() const { return tickSoon_.isActive(); }
    // Whether what a first visit would make is made already.
    bool warmedUp() const { return warmUpPlanned_ && warmUp_.empty(); }
    // Whether the pictures of the pages the learner may turn to next are drawn at the size
    // they would be shown at.
    bool lookedAhead() const;
    // Brings the view in step with the stage at once.
    void sync();

  private:
    void pointerDown(QPointF at) override;
    void pointerMove(QPointF at) override;
    void pointerUp(QPointF at) override;
    void swipe(int direction) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // An event came: the next tick runs at once, after the event is handled to its end
    // (so that the widget it reached still sees the scene as it was when it arrived),
    // and brings the view in step. What the event did is shown only once a tick has run
    // over it, so a state that the tick tidies is never shown.
    void tickSoon();
    // An event came that the tick reads only when it comes: the tick wakes if it rests.
    void wake();
    void tick();
    void watchSignals();
    bool idleWorkWaits();
    void resumeIdleWork();
    void planWarmUp();
    void warmUpStep();
    void planLookAhead();
    void planTextAhead();
    void textAheadStep();

    ChangeCountingStore store_;
    PageSequencer course_;
    IdleWatch idle_;
    std::unique_ptr<CoursePages> pages_;
    QGraphicsScene scene_;
    WidgetPool pool_;
    StageView stageView_;
    PageView view_;
    PointerInput* input_;  // owned by view_
    QTimer tick_;
    QTimer tickSoon_;
    QTimer warmUpTimer_;
    std::vector<std::function<void()>> warmUp_;  // last first
    bool warmUpPlanned_ = false;
    std::vector<PooledControl*> warmFields_;  // lent to the pool's warm-up until it ends
    bool awaitingFrame_ = false;              // an event's frame is still to be painted
    std::pair<std::vector<int>, qreal> lookedAheadFrom_;  // the pages and the device scale
    int shownPage_ = 0;                                   // when the pictures were last drawn ahead
    int cameFrom_ = 0;                                    // the page shown before it
    QTimer textAheadTimer_;
    std::vector<const DisplayObject*> textAhead_;  // of the course's content
    std::pair<std::vector<int>, qreal> textAheadFrom_;
    QSocketNotifier* signals_ = nullptr;
};

}  // namespace cuaderno
