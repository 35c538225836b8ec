#pragma once

#include "engine/sound_system.h"

#include <functional>

namespace cuaderno {

// The one channel on which every recording and the page-turn sound play. It refers to
// the playback started last; only that playback, unstopped, can deliver its completion.
class SoundChannel {
  public:
    static constexpr const char* kPageTurnMedia = "PASSAR";

    explicit SoundChannel(SoundSystem& sound) : sound_(sound) {}

    // A new, idle channel, with the page-turn sound made from its recording.
    void reset();
    void stop();
    void stopAll();
    // Stops every sound, then starts the page-turn sound on the channel.
    void playPageTurn();
    // Stops the channel and starts the recording; false when it could not start.
    bool play(const QString& media);
    // Calls `complete` once if the channel's current playback runs to its end.
    void notifyAtEnd(std::function<void()> complete);

    // From the sound system: a playback ran to its end.
    void playbackEnded(SoundSystem::Playback playback);
    SoundSystem::Playback current() const { return current_; }

  private:
    SoundSystem& sound_;
    SoundSystem::Playback current_ = 0;
    SoundSystem::Playback awaited_ = 0;
    std::function<void()> complete_;
};

}  // namespace cuaderno
