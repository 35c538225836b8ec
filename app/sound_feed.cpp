/*
 * Mixes voices into one mono 16-bit stream, stepping each through its source at its own pace. A
 * voice enters at position zero, mix() advances it, and a fade only marks it so that later mix()
 * calls ramp it down and drop it. One that simply runs out stays listed until it is removed, so
 * questions about its progress still get an answer.
 */
#include "app/sound_feed.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

namespace cuaderno {

SoundFeed::SoundFeed(int rate) : format_(formatFor(rate)) {}

QAudioFormat SoundFeed::formatFor(int rate) {
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(rate);
    return format;
}

void SoundFeed::add(quint64 voice, std::shared_ptr<const MonoSamples> samples) {
    // Source frames to advance per output frame, in 32.32 fixed point: 22050 Hz into a 44100 Hz
    // output gives 2^31, half a frame.
    const quint64 step = (quint64(samples->rate) << 32) / quint64(format_.sampleRate());
    voices_.push_back(Voice{voice, std::move(samples), 0, step});
}

void SoundFeed::remove(quint64 voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SoundFeed::clear() {
    voices_.clear();
}

void SoundFeed::fadeOut(quint64 voice, qint64 frames) {
    fadeWhere(frames, [voice](const Voice& v) { return v.id == voice; });
}

void SoundFeed::fadeOutAll(qint64 frames) {
    fadeWhere(frames, [](const Voice&) { return true; });
}

void SoundFeed::fadeWhere(qint64 frames, const std::function<bool(const Voice&)>& chosen) {
    for (Voice& v : voices_) {
        // A voice already fading keeps its ramp; starting over would jump back to full volume.
        if (v.fadeLength == 0 && chosen(v)) {
            // At least 1, because a length of 0 means the voice is not fading.
            v.fadeLength = std::max<qint64>(frames, 1);
            // Nothing of it given yet: nothing to fade, and no start of it to be heard.
            v.fadeLeft = v.start < 0 ? 0 : v.fadeLength;
        }
    }
    dropFaded();
}

void SoundFeed::dropFaded() {
    std::erase_if(voices_, [](const Voice& v) { return v.fadeLength > 0 && v.done(); });
}

bool SoundFeed::Voice::done() const {
    return qint64(position >> 32) >= samples->frames() || (fadeLength > 0 && fadeLeft == 0);
}

// A fading voice is already cut: only its tail is still given.
const SoundFeed::Voice* SoundFeed::find(quint64 voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice && v.fadeLength == 0; });
    return it == voices_.end() ? nullptr : &*it;
}

bool SoundFeed::given(quint64 voice) const {
    const Voice* v = find(voice);
    return !v || qint64(v->position >> 32) >= v->samples->frames();
}

qint64 SoundFeed::givenUs(quint64 voice) const {
    const Voice* v = find(voice);
    if (!v)
        return 0;
    // The last step can overshoot the end: stepping by 2 through 5 frames stops at 6, which counts
    // as 5.
    const qint64 frames = std::min<qint64>(qint64(v->position >> 32), v->samples->frames());
    return frames * 1'000'000 / v->samples->rate;
}

qint64 SoundFeed::startOf(quint64 voice) const {
    const Voice* v = find(voice);
    return v ? v->start : -1;
}

bool SoundFeed::playing() const {
    return anyLeft();
}

bool SoundFeed::anyLeft() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done(); });
}

qint64 SoundFeed::mix(char* data, qint64 maxSize) {
    if (!anyLeft())
        return 0;
    const qint64 frames = maxSize / 2;
    // Sums are kept in 32 bits and clamped only at the end, so 30000 + 10000 comes out as 32767
    // instead of wrapping.
    mix_.assign(size_t(frames), 0);
    qint64 mixed = 0;  // up to the end of the longest voice, never a tail of silence
    for (Voice& voice : voices_) {
        const qint16* source = reinterpret_cast<const qint16*>(voice.samples->samples.constData());
        const qint64 last = voice.samples->frames() - 1;
        for (qint64 i = 0; i < frames && !voice.done(); ++i) {
            const qint64 at = qint64(voice.position >> 32);
            if (voice.start < 0)
                voice.start = givenFrames_ + i;
            mixed = std::max(mixed, i + 1);
            // Linear between neighbours; at the output's own rate the fraction is 0.
            const qint32 fraction = qint32((voice.position >> 16) & 0xFFFF);
            const qint32 a = qFromLittleEndian(source[at]);
            const qint32 b = at < last ? qFromLittleEndian(source[at + 1]) : a;
            qint32 value = a + (((b - a) * fraction) >> 16);
            if (voice.fadeLength > 0)
                value = qint32(qint64(value) * voice.fadeLeft-- / voice.fadeLength);
            mix_[size_t(i)] += value;
            voice.position += voice.step;
        }
    }
    dropFaded();
    // Moves on only after every voice is mixed, since the starts set above count from the old
    // total.
    givenFrames_ += mixed;
    qint16* out = reinterpret_cast<qint16*>(data);
    for (qint64 i = 0; i < mixed; ++i)
        out[i] = qToLittleEndian(qint16(std::clamp<qint32>(mix_[size_t(i)], -32768, 32767)));
    return mixed * 2;
}

}  // namespace cuaderno
