#pragma once

#include <QString>

#include <functional>

namespace cuaderno {

// Plays the course's recordings by their media names. Every playback has its own
// serial number; 0 means "no playback" (nothing was started).
class SoundSystem {
  public:
    using Playback = quint64;
    using EndHandler = std::function<void(Playback)>;

    virtual ~SoundSystem() = default;

    // Makes the recording ready to play; false when it cannot be had.
    virtual bool load(const QString& media) = 0;
    // Starts the recording from its beginning; 0 when it could not start.
    virtual Playback play(const QString& media) = 0;
    // Cuts one playback. Stopping a playback that has ended does nothing.
    virtual void stop(Playback playback) = 0;
    virtual void stopAll() = 0;
    virtual bool isPlaying(Playback playback) const = 0;

    // Called, as an event of its own, for a playback that ran to its end; never
    // for one that was stopped.
    void setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }

  protected:
    void reportEnd(Playback playback) const {
        if (endHandler_)
            endHandler_(playback);
    }

  private:
    EndHandler endHandler_;
};

}  // namespace cuaderno
