/*
 * Keeps the number of the playback started last, 0 when it could not start, and at most one
 * completion waiting for its end. A completion is registered after a successful play, because
 * stopping or starting a sound drops the one waiting.
 */
#include "shell/sound_channel.h"

namespace cuaderno {

void SoundChannel::reset() {
    current_ = 0;
    awaited_ = 0;
    complete_ = nullptr;
    sound_.load(QString::fromLatin1(kPageTurnMedia));
}

void SoundChannel::stop() {
    if (current_ != 0)
        sound_.stop(current_);
    awaited_ = 0;
    complete_ = nullptr;
}

void SoundChannel::stopAll() {
    sound_.stopAll();
    awaited_ = 0;
    complete_ = nullptr;
}

void SoundChannel::playPageTurn() {
    stopAll();
    current_ = sound_.play(QString::fromLatin1(kPageTurnMedia));
}

bool SoundChannel::play(const QString& media) {
    stop();
    current_ = sound_.play(media);
    return current_ != 0;
}

void SoundChannel::notifyAtEnd(std::function<void()> complete) {
    if (current_ == 0)
        return;
    awaited_ = current_;
    complete_ = std::move(complete);
}

void SoundChannel::playbackEnded(SoundSystem::Playback playback) {
    if (playback == 0 || playback != awaited_ || playback != current_)
        return;
    // Emptied before the call, so that a completion which starts another playback and registers a
    // new one does not have it wiped afterwards.
    auto complete = std::move(complete_);
    awaited_ = 0;
    complete_ = nullptr;
    if (complete)
        complete();
}

}  // namespace cuaderno
