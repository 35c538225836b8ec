/*
 * Simulates playback with two maps: stopping or finishing a playback removes it from running_,
 * while started_ keeps its media name for mediaOf() to look up afterwards.
 */
#include "tests/support/test_sound_system.h"

namespace cuaderno {

bool TestSoundSystem::load(const QString& media) {
    log << QStringLiteral("load ") + media;
    return !unavailable.contains(media);
}

SoundSystem::Playback TestSoundSystem::play(const QString& media) {
    log << QStringLiteral("play ") + media;
    // The refused request is already logged; handles count up from 1, so 0 stands for no playback.
    if (unavailable.contains(media))
        return 0;
    const Playback playback = next_++;
    running_[playback] = media;
    started_[playback] = media;
    return playback;
}

void TestSoundSystem::stop(Playback playback) {
    auto it = running_.find(playback);
    // Stopping an ended or unknown playback adds nothing to the log.
    if (it == running_.end())
        return;
    log << QStringLiteral("stop ") + it->second;
    running_.erase(it);
}

void TestSoundSystem::stopAll() {
    log << QStringLiteral("stopAll");
    running_.clear();
}

bool TestSoundSystem::isPlaying(Playback playback) const {
    return running_.count(playback) > 0;
}

bool TestSoundSystem::finish(Playback playback) {
    if (running_.erase(playback) == 0)
        return false;
    // Erased first, so isPlaying() is already false when the end is reported.
    reportEnd(playback);
    return true;
}

QString TestSoundSystem::mediaOf(Playback playback) const {
    auto it = started_.find(playback);
    return it == started_.end() ? QString() : it->second;
}

QStringList TestSoundSystem::playing() const {
    QStringList out;
    // Handles grow with each start, so key order is oldest first.
    for (const auto& [playback, media] : running_)
        out << media;
    return out;
}

}  // namespace cuaderno
