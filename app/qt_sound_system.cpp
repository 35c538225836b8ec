#include "app/qt_sound_system.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cuaderno {

namespace {

// About a quarter of a second of sound queued ahead: enough that a busy event loop
// does not starve the output, little enough that the last samples written are heard
// soon after.
constexpr qint64 kQueuedAheadUs = 250'000;
// How soon to look again when the output has not yet taken every sample.
constexpr int kRecheckMs = 20;

quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

}  // namespace

qint64 DecodedRecording::durationUs() const {
    return format.durationForBytes(qint32(samples.size()));
}

std::optional<DecodedRecording> decodeWav(const QByteArray& file) {
    const char* data = file.constData();
    const qsizetype size = file.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;

    std::optional<QAudioFormat> format;
    qsizetype pos = 12;
    while (pos + 8 <= size) {
        const char* id = data + pos;
        const qsizetype length = u32(data + pos + 4);
        const qsizetype body = pos + 8;
        const qsizetype available = std::min(length, size - body);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (available < 16)
                return std::nullopt;
            const char* f = data + body;
            quint16 code = u16(f);
            const int channels = u16(f + 2);
            const int rate = int(u32(f + 4));
            const int bits = u16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format code at the start of its GUID.
            if (code == 0xFFFE && available >= 26)
                code = u16(f + 24);
            QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
            if (code == 1 && bits == 8)
                sample = QAudioFormat::UInt8;
            else if (code == 1 && bits == 16)
                sample = QAudioFormat::Int16;
            else if (code == 1 && bits == 32)
                sample = QAudioFormat::Int32;
            else if (code == 3 && bits == 32)
                sample = QAudioFormat::Float;
            if (sample == QAudioFormat::Unknown || channels < 1 || channels > 8 || rate < 1000 ||
                rate > 384000)
                return std::nullopt;
            format.emplace();
            format->setSampleFormat(sample);
            format->setChannelCount(channels);
            format->setSampleRate(rate);
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!format)
                return std::nullopt;
            // A data chunk that claims more than the file holds plays what is there, in
            // whole frames.
            const qsizetype frame = format->bytesPerFrame();
            const qsizetype whole = available - available % frame;
            if (whole <= 0)
                return std::nullopt;
            return DecodedRecording{*format, file.mid(body, whole)};
        }
        pos = body + length + (length & 1);
    }
    return std::nullopt;
}

struct QtSoundSystem::Running {
    std::shared_ptr<const DecodedRecording> recording;
    QBuffer source;  // before the sink, which reads from it until it is gone
    std::unique_ptr<QAudioSink> sink;
    QElapsedTimer clock;
    QTimer endCheck;
    enum class Phase { Playing, Ending, Cut } phase = Phase::Playing;

    ~Running() {
        if (!sink)
            return;
        QObject::disconnect(sink.get(), nullptr, nullptr, nullptr);
        sink->stop();
    }
};

QtSoundSystem::QtSoundSystem(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

QtSoundSystem::~QtSoundSystem() = default;

QString QtSoundSystem::defaultFolder() {
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString candidates[] = {bin.filePath(QStringLiteral("../media")),
                                  bin.filePath(QStringLiteral("../share/cuaderno/media"))};
    for (const QString& folder : candidates) {
        if (QFile::exists(folder + QStringLiteral("/PASSAR.wav")))
            return QDir::cleanPath(folder);
    }
    return QDir::cleanPath(candidates[0]);
}

void QtSoundSystem::warnOnce(const QString& about, const QString& message) {
    if (warned_.contains(about))
        return;
    warned_.insert(about);
    std::fprintf(stderr, "cuaderno: %s\n", qPrintable(message));
}

std::shared_ptr<const DecodedRecording> QtSoundSystem::recording(const QString& media) {
    if (auto it = recordings_.constFind(media); it != recordings_.cend())
        return *it;
    if (unusable_.contains(media))
        return nullptr;
    const QString path = QDir(folder_).filePath(media + QStringLiteral(".wav"));
    QFile file(path);
    std::optional<DecodedRecording> decoded;
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("there is no readable file %1").arg(path);
    } else if (!(decoded = decodeWav(file.readAll()))) {
        problem = QStringLiteral("%1 is not a WAV file of plain samples").arg(path);
    }
    if (!decoded) {
        // Remembered, so that a page entered again does not read the disk again.
        unusable_.insert(media);
        warnOnce(QStringLiteral("file ") + media,
                 QStringLiteral("the recording %1 cannot be played: %2").arg(media, problem));
        return nullptr;
    }
    auto kept = std::make_shared<const DecodedRecording>(std::move(*decoded));
    recordings_.insert(media, kept);
    return kept;
}

bool QtSoundSystem::load(const QString& media) {
    return recording(media) != nullptr;
}

SoundSystem::Playback QtSoundSystem::play(const QString& media) {
    std::shared_ptr<const DecodedRecording> decoded = recording(media);
    if (!decoded)
        return 0;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        warnOnce(QStringLiteral("device"),
                 QStringLiteral("no audio output was found; the course goes on without sound"));
        return 0;
    }

    const Playback playback = next_++;
    auto running = std::make_unique<Running>();
    running->recording = decoded;
    running->source.setData(decoded->samples);  // shared, not copied
    running->source.open(QIODevice::ReadOnly);
    running->sink = std::make_unique<QAudioSink>(device, decoded->format);
    running->sink->setBufferSize(
        qMax<qsizetype>(4096, decoded->format.bytesForDuration(kQueuedAheadUs)));
    running->endCheck.setSingleShot(true);
    connect(running->sink.get(), &QAudioSink::stateChanged, this,
            [this, playback](QAudio::State state) { outputStateChanged(playback, state); });
    connect(&running->endCheck, &QTimer::timeout, this, [this, playback] { checkEnd(playback); });
    running->clock.start();
    running->sink->start(&running->source);
    if (running->sink->error() != QAudio::NoError ||
        running->sink->state() == QAudio::StoppedState) {
        warnOnce(QStringLiteral("device"),
                 QStringLiteral("the audio output %1 cannot be opened; the course goes on "
                                "without sound")
                     .arg(device.description()));
        return 0;
    }
    running->endCheck.start(int((decoded->durationUs() + 999) / 1000));
    running_.emplace(playback, std::move(running));
    return playback;
}

void QtSoundSystem::outputStateChanged(Playback playback, QAudio::State state) {
    auto it = running_.find(playback);
    if (it == running_.end() || it->second->phase != Running::Phase::Playing)
        return;
    Running& running = *it->second;
    if (state == QAudio::StoppedState && running.sink->error() != QAudio::NoError) {
        // The output went away under the playback (the sound server quit): it was cut,
        // not finished.
        warnOnce(QStringLiteral("lost"),
                 QStringLiteral("the audio output stopped; sounds are cut"));
        running.phase = Running::Phase::Cut;
        // Removed later, not here: the sink is still sending this signal.
        QMetaObject::invokeMethod(
            this, [this, playback] { running_.erase(playback); }, Qt::QueuedConnection);
        return;
    }
    if (state == QAudio::IdleState)
        checkEnd(playback);
}

void QtSoundSystem::checkEnd(Playback playback) {
    auto it = running_.find(playback);
    if (it == running_.end() || it->second->phase != Running::Phase::Playing)
        return;
    Running& running = *it->second;
    // Samples not yet taken: the output plays behind the clock (it started late, or the
    // server takes its data in large, late blocks).
    if (!running.source.atEnd()) {
        running.endCheck.start(kRecheckMs);
        return;
    }
    const qint64 leftUs = running.recording->durationUs() - running.clock.nsecsElapsed() / 1000;
    if (leftUs > 0) {
        running.endCheck.start(int((leftUs + 999) / 1000));
        return;
    }
    running.phase = Running::Phase::Ending;
    queueEnd(playback);
}

void QtSoundSystem::queueEnd(Playback playback) {
    QMetaObject::invokeMethod(
        this, [this, playback] { deliverEnd(playback); }, Qt::QueuedConnection);
}

void QtSoundSystem::deliverEnd(Playback playback) {
    // Stopped since it was queued: a stop erases the playback, so nothing is reported.
    auto it = running_.find(playback);
    if (it == running_.end() || it->second->phase != Running::Phase::Ending)
        return;
    running_.erase(it);
    reportEnd(playback);
}

void QtSoundSystem::stop(Playback playback) {
    running_.erase(playback);
}

void QtSoundSystem::stopAll() {
    running_.clear();
}

bool QtSoundSystem::isPlaying(Playback playback) const {
    auto it = running_.find(playback);
    return it != running_.end() && it->second->phase != Running::Phase::Cut;
}

QAudio::State QtSoundSystem::outputState(Playback playback) const {
    auto it = running_.find(playback);
    return it == running_.end() ? QAudio::StoppedState : it->second->sink->state();
}

qint64 QtSoundSystem::takenUs(Playback playback) const {
    auto it = running_.find(playback);
    if (it == running_.end())
        return 0;
    const Running& running = *it->second;
    return running.recording->format.durationForBytes(qint32(running.source.pos()));
}

}  // namespace cuaderno
