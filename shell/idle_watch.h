#pragma once

#include "engine/change_counting_store.h"
#include "engine/stage.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace cuaderno {

// Tells when the display tick may rest. A tick is a function of what the course holds
// and of the events since the last one: when a tick changed no object and no stored
// value, no clip or playback is running and no event came before it, every further tick
// would change nothing either, until the next event.
class IdleWatch {
  public:
    IdleWatch(const Stage& stage, const ChangeCountingStore& store,
              std::function<bool()> soundRunning);

    // Any input, a playback's end, anything from outside the course.
    void eventCame() { eventSince_ = true; }
    // After each tick: true when the ticks may rest until the next event.
    bool mayRestAfterTick();

  private:
    bool stageAsSeen() const;
    void see();

    const Stage& stage_;
    const ChangeCountingStore& store_;
    std::function<bool()> soundRunning_;
    std::unordered_map<ObjectId, DisplayObject> seen_;
    std::vector<ObjectId> seenOrder_;
    quint64 seenChanges_ = 0;
    bool eventSince_ = true;
};

}  // namespace cuaderno
