#pragma once

#include "engine/sound_system.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace cuaderno {

// Stands in for a sound system that is costly to bring up (its libraries, its connection
// to the sound server), so that the window comes first. Until `ready` is called, plays
// wait in order and loads are remembered; `ready` makes the real system and hands it
// both, in order. A waiting play counts as playing; one that the real system then cannot
// start ends without a report, as it would have at once. Playbacks keep the serial
// numbers given here.
class DeferredSoundSystem final : public SoundSystem {
  public:
    // `make` gives the real system, or nothing: the course then runs silent.
    using Maker = std::function<std::unique_ptr<SoundSystem>()>;
    explicit DeferredSoundSystem(Maker make);
    ~DeferredSoundSystem() override;

    // Makes the real system, if it is not made yet, and plays what waited for it.
    void ready();

    bool load(const QString& media) override;
    Playback play(const QString& media) override;
    void stop(Playback playback) override;
    void stopAll() override;
    bool isPlaying(Playback playback) const override;

  private:
    Playback start(const QString& media);

    Maker make_;
    bool made_ = false;
    std::unique_ptr<SoundSystem> real_;
    QStringList loads_;
    std::map<Playback, QString> waitingPlays_;  // in the order they were asked for
    std::map<Playback, Playback> realOf_;
    Playback next_ = 1;
};

}  // namespace cuaderno
