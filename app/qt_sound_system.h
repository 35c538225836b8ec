#pragma once

#include "engine/sound_system.h"

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>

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

// Plays the WAV files that the build made from the recording scripts, on Qt Multimedia.
// Each recording is read and decoded once and kept. A playback has an audio sink of its
// own that pulls from the decoded samples.
//
// A playback has run to its end once the output has taken every sample and the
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

    // The state of the playback's audio output; StoppedState once it is gone.
    QAudio::State outputState(Playback playback) const;
    // How much of the recording the output has taken so far, in microseconds.
    qint64 takenUs(Playback playback) const;

  private:
    struct Running;

    std::shared_ptr<const DecodedRecording> recording(const QString& media);
    void outputStateChanged(Playback playback, QAudio::State state);
    void checkEnd(Playback playback);
    void queueEnd(Playback playback);
    void deliverEnd(Playback playback);
    void warnOnce(const QString& about, const QString& message);

    QString folder_;
    QHash<QString, std::shared_ptr<const DecodedRecording>> recordings_;
    QSet<QString> unusable_;
    QSet<QString> warned_;
    std::map<Playback, std::unique_ptr<Running>> running_;
    Playback next_ = 1;
};

}  // namespace cuaderno
