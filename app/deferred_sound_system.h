#pragma once

#include "engine/sound_system.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <future>
#include <map>
#include <memory>

namespace cuaderno {

// Stands in for a sound system that is costly to bring up (its libraries, its connection
// to the sound server), so that the window comes first. Until `ready` is called, plays
// wait in order and loads are remembered. `ready` runs the preparation (loading the
// libraries) on a thread of its own, then, back on this thread, makes the real system and
// hands it both, in order. A play that comes while the preparation runs waits for it and
// makes the real system at once, so a press always gets the real system's answer. A
// waiting play counts as playing; one that the real system then cannot start ends without
// a report, as it would have at once. Playbacks keep the serial numbers given here.
class DeferredSoundSystem final : public SoundSystem {
  public:
    // `prepare` may run on any thread; `make` runs on this one and gives the real system,
    // or nothing: the course then runs silent.
    using Preparation = std::function<void()>;
    using Maker = std::function<std::unique_ptr<SoundSystem>()>;
    explicit DeferredSoundSystem(Maker make, Preparation prepare = nullptr);
    ~DeferredSoundSystem() override;

    // Starts bringing up the real system; what waited for it plays once it is made.
    void ready();
    // Makes the real system at once, waiting for its preparation if that has begun.
    void makeNow();

    bool load(const QString& media) override;
    Playback play(const QString& media) override;
    void stop(Playback playback) override;
    void stopAll() override;
    bool isPlaying(Playback playback) const override;

  private:
    Playback start(const QString& media);

    Maker make_;
    Preparation prepare_;
    std::future<void> preparing_;
    QObject madeHere_;  // where the preparation's thread sends word that it is done
    bool made_ = false;
    std::unique_ptr<SoundSystem> real_;
    QStringList loads_;
    std::map<Playback, QString> waitingPlays_;  // in the order they were asked for
    std::map<Playback, Playback> realOf_;
    Playback next_ = 1;
};

}  // namespace cuaderno
