#include "shell/page_sequencer.h"

#include "engine/characters.h"

#include <cmath>
#include <stdexcept>

namespace cuaderno {

namespace {

bool isFinite(QPointF position) {
    return std::isfinite(position.x()) && std::isfinite(position.y());
}

}  // namespace

PageSequencer::PageSequencer(const CourseContent& content, ProgressStore& store, SoundSystem& sound)
    : content_(content),
      store_(store),
      sound_(sound),
      timeline_([this](int from, int to) { enter(from, to); }),
      counters_(stage_, store_),
      channel_(sound_) {
    for (const ObjectLayout& layout : content_.shellObjects) {
        std::vector<ObjectId> made;
        layOut(layout, kNoObject, kNoObject, &made);
        if (pageAnchor_ == kNoObject)
            pageAnchor_ = made.front();
    }
    sound_.setEndHandler([this](SoundSystem::Playback playback) { playbackEnded(playback); });
}

void PageSequencer::setSetUpRoutine(int page, SetUpRoutine routine) {
    setUps_.at(page) = std::move(routine);
}

void PageSequencer::launch() {
    timeline_.open();
    finishEvent();
}

void PageSequencer::layOut(const ObjectLayout& layout, ObjectId parent, ObjectId below,
                           std::vector<ObjectId>* made) {
    DisplayObject object = layout.object;
    object.parent = parent;
    const ObjectId id = stage_.add(std::move(object), parent == kNoObject ? below : kNoObject);
    if (made)
        made->push_back(id);
    for (const ObjectLayout& child : layout.children)
        layOut(child, id, kNoObject, nullptr);
}

void PageSequencer::enter(int from, int to) {
    // Nothing of an earlier visit survives: the page's objects are laid out anew.
    if (from != 0) {
        for (ObjectId id : pageObjects_) {
            forgetHandlersOf(id);
            stage_.remove(id);
        }
    }
    pageObjects_.clear();
    for (const ObjectLayout& layout : content_.page(to).objects) {
        layOut(layout, kNoObject, pageAnchor_, &pageObjects_);
    }
    if (setUps_.at(to))
        setUps_[to]();
}

void PageSequencer::forgetHandlersOf(ObjectId id) {
    handlers_.forgetObject(id);
    if (const DisplayObject* o = stage_.object(id)) {
        for (ObjectId child : o->children)
            forgetHandlersOf(child);
    }
}

ObjectId PageSequencer::id(QStringView name) const {
    const ObjectId found = stage_.find(name);
    if (found == kNoObject)
        throw std::logic_error("no object named " + name.toString().toStdString() + " on page " +
                               std::to_string(page()));
    return found;
}

DisplayObject& PageSequencer::object(QStringView name) {
    return *stage_.object(id(name));
}

void PageSequencer::showCounterOf(int page) {
    const int unit = unitOf(page);
    for (int u = 1; u <= PointCounters::kUnits; ++u) {
        stage_.setVisible(id(PointCounters::fieldName(u)), u == unit);
    }
}

void PageSequencer::award(int page, const QString& flag, qint64 amount) {
    if (store_.contains(flag))
        return;
    score(page, amount);
    store_.write(flag, true);
}

void PageSequencer::hideMenuControls() {
    stage_.hide(menu.chooser);
    stage_.hide(menu.summary);
    stage_.hide(menu.button);
}

void PageSequencer::finishEvent() {
    store_.commit();
}

void PageSequencer::advanceClips() {
    // A playing clip shows its next frame at every tick and stops on its last one.
    for (ObjectId id : pageObjects_) {
        DisplayObject* clip = stage_.object(id);
        if (!clip || !clip->playing)
            continue;
        if (clip->frame < clip->frameCount)
            ++clip->frame;
        if (clip->frame >= clip->frameCount)
            clip->playing = false;
    }
}

void PageSequencer::playClip(ObjectId id) {
    DisplayObject* clip = stage_.object(id);
    if (!clip || clip->playing)
        return;  // a clip already running goes on where it is
    clip->frame = 1;
    clip->playing = clip->frameCount > 1;
}

void PageSequencer::handle(const std::function<void()>& action) {
    if (ended_)
        return;
    // One faulty handler must not take the learner's work with it: what the event did
    // so far is kept, and the course goes on with the next event.
    try {
        action();
    } catch (const std::exception& error) {
        if (fault_)
            fault_(QString::fromUtf8(error.what()));
    }
    finishEvent();
}

void PageSequencer::pointer(EventKind kind, QPointF position) {
    // A position that is no number touches nothing, and what follows the pointer stays
    // where it was.
    if (isFinite(position))
        pointer_ = position;
    const Event event{.kind = kind, .target = stage_.hitTest(position), .position = pointer_};
    handle([this, &event] { handlers_.dispatch(event); });
}

void PageSequencer::pointerDown(QPointF position) {
    pointer(EventKind::PointerDown, position);
}
void PageSequencer::pointerMove(QPointF position) {
    if (isFinite(position))
        pointer_ = position;
}
void PageSequencer::pointerUp(QPointF position) {
    pointer(EventKind::PointerUp, position);
}

void PageSequencer::swipe(int direction) {
    const Event event{.kind = EventKind::Swipe, .position = pointer_, .direction = direction};
    handle([this, &event] { handlers_.dispatch(event); });
}

void PageSequencer::tick() {
    handle([this] {
        advanceClips();
        handlers_.dispatch(Event{.kind = EventKind::Tick, .position = pointer_});
    });
}

void PageSequencer::typed(ObjectId field, const QString& text) {
    DisplayObject* o = stage_.object(field);
    if (ended_ || !o || !o->editable)
        return;
    // Precomposed, so that "Í" typed on any keyboard is the one character the checks compare.
    const QString composed = withoutLoneSurrogates(text).normalized(QString::NormalizationForm_C);
    // The limit is for typing: text the course set longer than it is never cut.
    const qsizetype limit =
        o->maxLength > 0 ? std::max<qsizetype>(o->maxLength, characterCount(o->text)) : 0;
    o->text = limit > 0 ? firstCharacters(composed, limit) : composed;
}

void PageSequencer::chose(ObjectId control, int index) {
    DisplayObject* o = stage_.object(control);
    if (ended_ || !o)
        return;
    if (o->kind == ObjectKind::Chooser) {
        // Picking the entry already shown changes nothing.
        if (index < 0 || index >= o->items.size() || index == o->currentItem)
            return;
        o->currentItem = index;
    } else if (o->kind == ObjectKind::RadioButton) {
        // A tap on the option already selected changes nothing, so it neither costs nor
        // writes.
        if (o->checked)
            return;
        for (ObjectId other : stage_.stackingOrder()) {
            DisplayObject* peer = stage_.object(other);
            if (peer->kind == ObjectKind::RadioButton && peer->group == o->group)
                peer->checked = false;
        }
        o->checked = true;
        index = o->value;
    }
    const Event event{
        .kind = EventKind::Change, .target = control, .position = pointer_, .value = index};
    handle([this, &event] { handlers_.dispatch(event); });
}

void PageSequencer::playbackEnded(SoundSystem::Playback playback) {
    handle([this, playback] { channel_.playbackEnded(playback); });
}

void PageSequencer::addExitReceiver(std::function<void(ExitNotice&)> receiver) {
    exitReceivers_.push_back(std::move(receiver));
}

void PageSequencer::requestExit() {
    ExitNotice notice;
    for (auto& receiver : exitReceivers_)
        receiver(notice);
    if (notice.cancelled)
        return;
    channel_.stopAll();
    store_.commit();
    ended_ = true;
    if (end_)
        end_();
}

}  // namespace cuaderno
