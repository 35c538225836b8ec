#pragma once

#include "engine/sound_system.h"

#include <QSet>
#include <QStringList>

#include <map>

namespace cuaderno {

// Plays nothing: a test says when a playback runs to its end. Every call is logged so
// that tests can check what the course asked for, in order.
class TestSoundSystem final : public SoundSystem {
  public:
    bool load(const QString& media) override;
    Playback play(const QString& media) override;
    void stop(Playback playback) override;
    void stopAll() override;
    bool isPlaying(Playback playback) const override;

    // The playback runs to its end and reports it; false when it is not running.
    bool finish(Playback playback);
    QString mediaOf(Playback playback) const;
    // Media names of the playbacks still running, oldest first.
    QStringList playing() const;
    // "load X", "play X", "stop X", "stopAll", in order.
    QStringList log;
    // Recordings that cannot be had (a missing file, no audio device).
    QSet<QString> unavailable;

  private:
    std::map<Playback, QString> running_;
    std::map<Playback, QString> started_;
    Playback next_ = 1;
};

}  // namespace cuaderno
