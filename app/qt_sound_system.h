#pragma once

#include "app/sound_feed.h"
#include "engine/sound_system.h"

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

namespace cuaderno {

// A recording as the audio output takes it: raw samples and their format.
struct DecodedRecording {
    QAudioFormat format;
    QByteArray samples;
    qint64 durationUs() const;
};

// The samples of a WAV file in integer PCM (8, 16 or 32 bits) or 32-bit float; nothing
// for a file that is not one of those or has no samples.
std::optional<DecodedRecording> decodeWav(const QByteArray& file);

// The samples as an output plays them: 16-bit mono at the recording's own rate (the
// channels averaged); nothing for an empty recording.
std::shared_ptr<const MonoSamples> toMono(const DecodedRecording& recording);

// Plays the WAV files that the build made from the recording scripts, on Qt Multimedia.
//
// One audio output, opened at the first playback and kept while sounds come, plays every
// playback from one feed that mixes them; a page turn or a press only hands the feed its
// samples. The output is fed on a thread of its own, so a busy event loop does not starve
// it, and the sound server holds little of it ahead of what is heard: a sound that comes
// after a cut one is heard soon after it. A cut one fades out over a few milliseconds. While
// nothing plays the output rests, and after a long silence it closes, so an idle application is not
// woken by it. Recordings are read and decoded ahead, on a thread of their own, when a page makes
// them; only the latest used stay decoded, within a budget. A playback always starts from the
// beginning.
//
// A playback has run to its end once the feed has given every sample and the
// recording's length has passed since it started; the output's own idle report comes
// too late on some servers (up to the server's buffer, two seconds on a null sink). The
// end is then delivered as a queued event of its own, and only while that playback is
// still running: a stop removes the playback at once, so an end already queued for it
// finds nothing and reports nothing.
class QtSoundSystem final : public QObject, public SoundSystem {
    Q_OBJECT

  public:
    // `folder` holds <media name>.wav for every recording.
    explicit QtSoundSystem(QString folder, QObject* parent = nullptr);
    ~QtSoundSystem() override;

    // Where the recordings lie next to the program: <bin>/../media in the build tree,
    // <prefix>/share/cuaderno/media when installed.
    static QString defaultFolder();

    bool load(const QString& media) override;
    Playback play(const QString& media) override;
    void stop(Playback playback) override;
    void stopAll() override;
    bool isPlaying(Playback playback) const override;

    // The state of the output while the playback runs; StoppedState once it is gone.
    QAudio::State outputState(Playback playback) const;
    // How much of the recording the output has taken so far, in microseconds.
    qint64 takenUs(Playback playback) const;
    // How much of it the sound server has played so far, in microseconds.
    qint64 playedUs(Playback playback) const;
    // Times the output ran dry while it still had sound to give (heard as a gap).
    qint64 gaps() const;
    // The decoded samples kept for later playbacks, in bytes.
    qint64 keptBytes() const;
    // Waits for the recordings being read ahead.
    void finishReading();

  private:
    struct Output;
    struct Running;
    struct Kept {
        std::shared_ptr<const MonoSamples> samples;
        quint64 used = 0;
    };

    std::shared_ptr<const MonoSamples> samplesOf(const QString& media);
    void arrived(const QString& media, std::shared_ptr<const MonoSamples> samples,
                 const QString& problem);
    void keep(const QString& media, std::shared_ptr<const MonoSamples> samples);
    Output* output();
    void outputLost(quint64 generation);
    void checkEnd(Playback playback);
    void deliverEnd(Playback playback);
    void forget(Playback playback);
    void rest();
    void warnOnce(const QString& about, const QString& message);

    QString folder_;
    QThreadPool readers_;
    QHash<QString, Kept> kept_;
    quint64 uses_ = 0;
    QSet<QString> reading_;
    QSet<QString> unusable_;
    QSet<QString> warned_;
    std::unique_ptr<Output> output_;
    std::map<Playback, std::unique_ptr<Running>> running_;
    Playback next_ = 1;
    quint64 outputs_ = 0;  // outputs opened so far
    std::atomic<qint64> gaps_{0};
};

}  // namespace cuaderno
