#pragma once

#include "content/course_content.h"
#include "engine/handler_registry.h"
#include "engine/progress_store.h"
#include "engine/sound_system.h"
#include "engine/stage.h"
#include "engine/timeline.h"
#include "shell/point_counters.h"
#include "shell/sound_channel.h"

#include <array>
#include <cstdio>
#include <functional>

namespace cuaderno {

struct ExitNotice {
    bool cancelled = false;
};

// Runs the course: the page shown, the objects on the stage, the handlers, the store,
// the counters and the sound channel. Every input reaches it as one event, handled to
// its end; the store commits what changed after each one.
class PageSequencer {
  public:
    using SetUpRoutine = std::function<void()>;

    PageSequencer(const CourseContent& content, ProgressStore& store, SoundSystem& sound);
    PageSequencer(const PageSequencer&) = delete;
    PageSequencer& operator=(const PageSequencer&) = delete;

    // The page table hands over one set-up routine per page before launch.
    void setSetUpRoutine(int page, SetUpRoutine routine);
    void launch();

    // Input, one event each.
    void pointerDown(QPointF position);
    void pointerMove(QPointF position);
    void pointerUp(QPointF position);
    void swipe(int direction);
    void tick();
    // The learner's typing replaced the text of an editable field.
    void typed(ObjectId field, const QString& text);
    // The learner chose entry `index` of a chooser, or selected a radio button.
    void chose(ObjectId control, int index);
    void playbackEnded(SoundSystem::Playback playback);

    // Application exit: the notice goes to every receiver, and unless one cancels it
    // the end routine runs.
    void addExitReceiver(std::function<void(ExitNotice&)> receiver);
    void setEndRoutine(std::function<void()> end) { end_ = std::move(end); }
    void requestExit();
    // Told of a handler that failed; the event's work so far is kept and committed.
    void setFaultReport(std::function<void(const QString&)> report) { fault_ = std::move(report); }
    bool ended() const { return ended_; }

    // Services for the shell's parts and the page kinds.
    Stage& stage() { return stage_; }
    const Stage& stage() const { return stage_; }
    HandlerRegistry& handlers() { return handlers_; }
    ProgressStore& store() { return store_; }
    PointCounters& counters() { return counters_; }
    SoundChannel& channel() { return channel_; }
    SoundSystem& sound() { return sound_; }
    const CourseContent& content() const { return content_; }
    Timeline& timeline() { return timeline_; }
    int page() const { return timeline_.current(); }
    QPointF pointer() const { return pointer_; }

    // Unit of pages 3 to 90; 0 for the start page and the unit menu.
    static int unitOf(int page) { return page >= 3 ? 1 + (page - 3) / 22 : 0; }
    // Shows the counter field of the page's unit and hides the other three.
    void showCounterOf(int page);
    // One counter update of the page's unit.
    void score(int page, qint64 amount) { counters_.update(unitOf(page), amount); }
    // The award step: only while the flag is absent, the points and then the flag.
    void award(int page, const QString& flag, qint64 amount);

    // Shell state that several pages share.
    bool creditsOpen = false;  // creditos_var
    bool hintsOpen = false;    // dicas_var

    // The current set of menu controls (sumario_obj, texto, botao); none before the
    // first entry to the unit menu.
    struct MenuControls {
        ObjectId chooser = kNoObject;
        ObjectId summary = kNoObject;
        ObjectId button = kNoObject;
    } menu;
    void hideMenuControls();
    // Puts a page object above the page's others, still below the header and overlays.
    void raiseOnPage(ObjectId id) { stage_.moveBelow(id, pageAnchor_); }
    // Starts a clip of the page running through its frames from the first, unless it
    // is running already.
    void playClip(ObjectId id);
    QString periodoSelecionado;
    QString periodoSelecionadoLabel;

    // Objects by name; throws when the course's own layout lacks one, which is a fault
    // of the content caught by the content test.
    ObjectId id(QStringView name) const;
    DisplayObject& object(QStringView name);

  private:
    void enter(int from, int to);
    void layOut(const ObjectLayout& layout, ObjectId parent, ObjectId below,
                std::vector<ObjectId>* made);
    void pointer(EventKind kind, QPointF position);
    void handle(const std::function<void()>& action);
    void forgetHandlersOf(ObjectId id);
    void finishEvent();
    void advanceClips();

    const CourseContent& content_;
    ProgressStore& store_;
    SoundSystem& sound_;
    Stage stage_;
    HandlerRegistry handlers_;
    Timeline timeline_;
    PointCounters counters_;
    SoundChannel channel_;
    std::array<SetUpRoutine, 91> setUps_;
    std::vector<ObjectId> pageObjects_;
    ObjectId pageAnchor_ = kNoObject;
    QPointF pointer_;
    std::vector<std::function<void(ExitNotice&)>> exitReceivers_;
    std::function<void()> end_;
    std::function<void(const QString&)> fault_ = [](const QString& what) {
        std::fprintf(stderr, "cuaderno: an event could not be handled: %s\n", qPrintable(what));
    };
    bool ended_ = false;
};

}  // namespace cuaderno
