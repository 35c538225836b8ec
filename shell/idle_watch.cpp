/*
 * Compares the stage and the store's change count with what the previous tick left, to tell
 * whether ticking may pause. All snapshots are refreshed before any return, so the next call
 * compares against this tick.
 */
#include "shell/idle_watch.h"

#include <utility>

namespace cuaderno {

IdleWatch::IdleWatch(const Stage& stage, const ChangeCountingStore& store,
                     std::function<bool()> soundRunning)
    : stage_(stage), store_(store), soundRunning_(std::move(soundRunning)) {}

bool IdleWatch::stageAsSeen() const {
    return stage_.stackingOrder() == seenOrder_ && stage_.objects() == seen_;
}

void IdleWatch::see() {
    seen_ = stage_.objects();
    seenOrder_ = stage_.stackingOrder();
}

bool IdleWatch::mayRestAfterTick() {
    // Reads and clears the flag in one step; it starts out true, so the first tick never allows a
    // rest.
    bool changed = std::exchange(eventSince_, false);
    if (store_.changes() != seenChanges_) {
        seenChanges_ = store_.changes();
        changed = true;
    }
    if (!stageAsSeen()) {
        see();
        changed = true;
    }
    // A running clip shows its next frame at every tick; a playback ends by itself.
    for (const auto& [id, object] : stage_.objects()) {
        if (object.playing)
            return false;
    }
    return !changed && !(soundRunning_ && soundRunning_());
}

}  // namespace cuaderno
