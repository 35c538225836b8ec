#pragma once

#include "engine/sound_system.h"

namespace cuaderno {

// Plays nothing: the course runs silent, and since nothing starts, nothing ends and
// nothing is awarded for listening.
class SilentSoundSystem final : public SoundSystem {
  public:
    bool load(const QString&) override { return true; }
    Playback play(const QString&) override { return 0; }
    void stop(Playback) override {}
    void stopAll() override {}
    bool isPlaying(Playback) const override { return false; }
};

}  // namespace cuaderno
