#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <functional>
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
    // Cuts the voice without a click: from what it gives next it fades to silence over
    // `frames` output frames. It is gone at once for every question about it.
    void fadeOut(quint64 voice, qint64 frames);
    void fadeOutAll(qint64 frames);
    // Whether a voice has samples left to give.
    bool playing() const;
    // Whether every sample of the voice has been pulled; true for a voice that is gone.
    bool given(quint64 voice) const;
    // How much of the voice's recording has been pulled, in microseconds.
    qint64 givenUs(quint64 voice) const;
    // Where the voice's first sample lies in everything given so far, in output frames;
    // -1 until it has been given, and for a voice that is gone.
    qint64 startOf(quint64 voice) const;
    // Output frames given since the feed was made.
    qint64 givenFrames() const { return givenFrames_; }

    // Mixes up to `size` bytes of what the voices play next; 0 when no voice has any left.
    qint64 mix(char* data, qint64 size);

  private:
    struct Voice {
        quint64 id;
        std::shared_ptr<const MonoSamples> samples;
        quint64 position = 0;  // in source frames, 32.32 fixed point
        quint64 step = 0;
        qint64 start = -1;      // in output frames, once given
        qint64 fadeLength = 0;  // output frames; 0 while it is not fading
        qint64 fadeLeft = 0;
        bool done() const;
    };
    const Voice* find(quint64 voice) const;
    void fadeWhere(qint64 frames, const std::function<bool(const Voice&)>& chosen);
    void dropFaded();
    bool anyLeft() const;

    QAudioFormat format_;
    std::vector<Voice> voices_;
    std::vector<qint32> mix_;
    qint64 givenFrames_ = 0;
};

}  // namespace cuaderno
