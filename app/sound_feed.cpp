#include "app/sound_feed.h"

#include <QtEndian>

#include <algorithm>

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
    const quint64 step = (quint64(samples->rate) << 32) / quint64(format_.sampleRate());
    voices_.push_back(Voice{voice, std::move(samples), 0, step});
}

void SoundFeed::remove(quint64 voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SoundFeed::clear() {
    voices_.clear();
}

const SoundFeed::Voice* SoundFeed::find(quint64 voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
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
    const qint64 frames = std::min<qint64>(qint64(v->position >> 32), v->samples->frames());
    return frames * 1'000'000 / v->samples->rate;
}

bool SoundFeed::playing() const {
    return anyLeft();
}

bool SoundFeed::anyLeft() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) {
        return qint64(v.position >> 32) < v.samples->frames();
    });
}

qint64 SoundFeed::mix(char* data, qint64 maxSize) {
    if (!anyLeft())
        return 0;
    const qint64 frames = maxSize / 2;
    mix_.assign(size_t(frames), 0);
    qint64 mixed = 0;  // up to the end of the longest voice, never a tail of silence
    for (Voice& voice : voices_) {
        const qint16* source = reinterpret_cast<const qint16*>(voice.samples->samples.constData());
        const qint64 last = voice.samples->frames() - 1;
        for (qint64 i = 0; i < frames; ++i) {
            const qint64 at = qint64(voice.position >> 32);
            if (at > last)
                break;
            mixed = std::max(mixed, i + 1);
            // Linear between neighbours; at the output's own rate the fraction is 0.
            const qint32 fraction = qint32((voice.position >> 16) & 0xFFFF);
            const qint32 a = qFromLittleEndian(source[at]);
            const qint32 b = at < last ? qFromLittleEndian(source[at + 1]) : a;
            mix_[size_t(i)] += a + (((b - a) * fraction) >> 16);
            voice.position += voice.step;
        }
    }
    qint16* out = reinterpret_cast<qint16*>(data);
    for (qint64 i = 0; i < mixed; ++i)
        out[i] = qToLittleEndian(qint16(std::clamp<qint32>(mix_[size_t(i)], -32768, 32767)));
    return mixed * 2;
}

}  // namespace cuaderno
