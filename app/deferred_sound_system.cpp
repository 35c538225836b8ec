/*
 * Gives out its own playback numbers and maps them to those of the real sound system, which is
 * made late. Loads and plays gather in two queues until makeNow, which ready, its queued callback
 * or a play during the preparation can reach; it empties both into the real system. From then on
 * calls go straight through, and ends reported by the real system are translated back through
 * realOf_.
 */
#include "app/deferred_sound_system.h"

#include <utility>

namespace cuaderno {

DeferredSoundSystem::DeferredSoundSystem(Maker make, Preparation prepare)
    : make_(std::move(make)), prepare_(std::move(prepare)) {}

DeferredSoundSystem::~DeferredSoundSystem() {
    // The preparation has no way to stop; word of its end finds nothing once this is gone.
    if (preparing_.valid())
        preparing_.wait();
    // The handler captures this object and uses realOf_, which is destroyed before real_, so it is
    // taken off first.
    if (real_)
        real_->setEndHandler(nullptr);
}

void DeferredSoundSystem::ready() {
    if (made_ || preparing_.valid())
        return;
    if (!prepare_) {
        makeNow();
        return;
    }
    // The future stays valid after its wait, so it also marks that the preparation was started and
    // keeps it from starting twice.
    preparing_ = std::async(std::launch::async, [this, prepare = std::move(prepare_)] {
        prepare();
        QMetaObject::invokeMethod(
            &madeHere_, [this] { makeNow(); }, Qt::QueuedConnection);
    });
}

void DeferredSoundSystem::makeNow() {
    if (made_)
        return;
    if (preparing_.valid())
        preparing_.wait();
    // Set even if the maker gives nothing, so making is tried once and later plays return 0.
    made_ = true;
    real_ = make_();
    make_ = nullptr;
    if (!real_) {
        waitingPlays_.clear();
        return;
    }
    real_->setEndHandler([this](Playback real) {
        for (auto it = realOf_.begin(); it != realOf_.end(); ++it) {
            if (it->second == real) {
                const Playback own = it->first;
                // Erased before the report, so that whoever hears of the end already finds the
                // playback gone.
                realOf_.erase(it);
                reportEnd(own);
                return;
            }
        }
    });
    for (const QString& media : std::exchange(loads_, {}))
        real_->load(media);
    for (const auto& [own, media] : std::exchange(waitingPlays_, {})) {
        if (const Playback real = real_->play(media))
            realOf_[own] = real;
    }
}

bool DeferredSoundSystem::load(const QString& media) {
    if (made_)
        return real_ && real_->load(media);
    if (!loads_.contains(media))
        loads_.append(media);
    return true;
}

SoundSystem::Playback DeferredSoundSystem::play(const QString& media) {
    if (!made_ && !preparing_.valid()) {
        const Playback own = next_++;
        waitingPlays_.emplace(own, media);
        return own;
    }
    // Flushes the waiting plays first, so this one starts after them.
    makeNow();
    return start(media);
}

SoundSystem::Playback DeferredSoundSystem::start(const QString& media) {
    if (!real_)
        return 0;
    const Playback real = real_->play(media);
    if (real == 0)
        return 0;
    const Playback own = next_++;
    realOf_[own] = real;
    return own;
}

void DeferredSoundSystem::stop(Playback playback) {
    waitingPlays_.erase(playback);
    if (auto it = realOf_.find(playback); it != realOf_.end()) {
        const Playback real = it->second;
        // Forgotten before the stop, so an end reported from within it matches no entry and is not
        // passed on.
        realOf_.erase(it);
        real_->stop(real);
    }
}

void DeferredSoundSystem::stopAll() {
    waitingPlays_.clear();
    realOf_.clear();
    if (real_)
        real_->stopAll();
}

bool DeferredSoundSystem::isPlaying(Playback playback) const {
    if (waitingPlays_.count(playback))
        return true;
    const auto it = realOf_.find(playback);
    return it != realOf_.end() && real_->isPlaying(it->second);
}

}  // namespace cuaderno
