#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <memory>
#include <vector>

namespace cuaderno {

// Samples that one output plays: 16-bit mono at the rate given.
struct MonoSamples {
    int rate = 0;
    QByteArray samples;
    qint64 frames() const { return samples.size() / 2; }
    qint64 durationUs() const { return rate > 0 ? frames() * 1'000'000 / rate : 0; }
};

// What one long-lived audio output plays: every voice, mixed, at the output's rate.
// Voices come and go at once; the output keeps running. Nothing is given while no voice
// has samples left, so the output's queue drains and the next voice is heard at once.
class SoundFeed {
  public:
    explicit SoundFeed(int rate);

    static QAudioFormat formatFor(int rate);
    const QAudioFormat& format() const { return format_; }

    void add(quint64 voice, std::shared_ptr<const MonoSamples> samples);
    void remove(quint64 voice);
    void clear();
    // Whether a voice has samples left to give.
    bool playing() const;
    // Whether every sample of the voice has been pulled; true for a voice that is gone.
    bool given(quint64 voice) const;
    // How much of the voice's recording has been pulled, in microseconds.
    qint64 givenUs(quint64 voice) const;

    // Mixes up to `size` bytes of what the voices play next; 0 when no voice has any left.
    qint64 mix(char* data, qint64 size);

  private:
    struct Voice {
        quint64 id;
        std::shared_ptr<const MonoSamples> samples;
        quint64 position = 0;  // in source frames, 32.32 fixed point
        quint64 step = 0;
    };
    const Voice* find(quint64 voice) const;
    bool anyLeft() const;

    QAudioFormat format_;
    std::vector<Voice> voices_;
    std::vector<qint32> mix_;
};

}  // namespace cuaderno
