#include "app/qt_sound_system.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

namespace cuaderno {

namespace {

// Sound queued at the sound server ahead of what is heard. Whatever is queued when a
// sound is cut is still heard before the next one starts, and a push-mode output cannot
// drop it, so the queue is kept short; the output is fed on a thread of its own, where
// the event loop's busy moments cannot starve it. Qt's PulseAudio output keeps three
// quarters of its buffer queued and asks for a quarter at a time.
constexpr qint64 kQueuedAheadUs = 20'000;
constexpr qint64 kBufferUs = kQueuedAheadUs * 4 / 3;
// How often the queue is topped up while something plays: about as often as the server
// asks for more.
constexpr int kTopUpMs = 5;
// How soon to look again when the output has not yet taken every sample.
constexpr int kRecheckMs = 20;
// The output plays at this rate; recordings at other rates are stepped through.
constexpr int kOutputRate = 44100;
// A cut sound fades out over 5 ms instead of stopping dead, which clicks.
constexpr qint64 kFadeFrames = kOutputRate * 5 / 1000;
// Once nothing plays and what was queued has been heard, the output rests; a resting
// output still has the sound server's timing reports wake the process, so after a long
// silence it closes, and the next playback opens it again.
constexpr int kRestAfterMs = 300;
constexpr int kCloseAfterMs = 10'000;
// Long enough for the sound server to tell of a closed output and be answered, on a local
// socket, many times over.
constexpr unsigned long kSettleAfterCloseMs = 100;
// Decoded samples kept for later playbacks: the four recordings of the largest listening
// page (4.8 MiB) and the page-turn sound.
constexpr qint64 kKeptBytes = 5 << 20;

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

std::shared_ptr<const MonoSamples> toMono(const DecodedRecording& recording) {
    const QAudioFormat& format = recording.format;
    const int channels = format.channelCount();
    const qsizetype frames = recording.samples.size() / format.bytesPerFrame();
    if (frames <= 0)
        return nullptr;
    auto mono = std::make_shared<MonoSamples>();
    mono->rate = format.sampleRate();
    if (format.sampleFormat() == QAudioFormat::Int16 && channels == 1) {
        mono->samples = recording.samples;  // shared, not copied
        return mono;
    }
    mono->samples.resize(frames * 2);
    qint16* out = reinterpret_cast<qint16*>(mono->samples.data());
    const char* in = recording.samples.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const char* at = in + (f * channels + c) * format.bytesPerSample();
            sum += format.normalizedSampleValue(at);
        }
        out[f] = qToLittleEndian(qint16(std::clamp(sum / channels, -1.0f, 1.0f) * 32767));
    }
    return mono;
}

namespace {

std::shared_ptr<const MonoSamples> readRecording(const QString& path, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("there is no readable file %1").arg(path);
        return nullptr;
    }
    const std::optional<DecodedRecording> decoded = decodeWav(file.readAll());
    std::shared_ptr<const MonoSamples> mono = decoded ? toMono(*decoded) : nullptr;
    if (!mono)
        problem = QStringLiteral("%1 is not a WAV file of plain samples").arg(path);
    return mono;
}

}  // namespace

// The audio output runs on a thread of its own, so that a page turn or any other busy
// moment of the event loop cannot starve it and the queue at the server can stay short.
// The feed is shared under `lock`; the sink, its queue and the top-up timer are touched
// only on `thread`, and the application learns the sink's state from `state`.
struct QtSoundSystem::Output {
    QThread thread;
    QObject* here = nullptr;  // lives on `thread`: the context of everything done there
    mutable QMutex lock;
    SoundFeed feed{kOutputRate};
    std::unique_ptr<QAudioSink> sink;
    QIODevice* queue = nullptr;  // the sink's own
    QByteArray chunk;
    QTimer* topUp = nullptr;
    std::atomic<int> state{QAudio::StoppedState};
    // On the application's thread.
    QTimer rest;
    QTimer close;

    // Starts the thread and opens the sink there; false when the sink cannot play.
    bool open(const QAudioDevice& device, QtSoundSystem* system, quint64 generation) {
        here = new QObject;
        here->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, here, &QObject::deleteLater);
        thread.start(QThread::HighPriority);
        bool opened = false;
        QMetaObject::invokeMethod(
            here, [&] { opened = openHere(device, system, generation); },
            Qt::BlockingQueuedConnection);
        return opened;
    }

    bool openHere(const QAudioDevice& device, QtSoundSystem* system, quint64 generation) {
        sink = std::make_unique<QAudioSink>(device, feed.format());
        sink->setBufferSize(feed.format().bytesForDuration(kBufferUs));
        QObject::connect(
            sink.get(), &QAudioSink::stateChanged, here,
            [this, system, generation](QAudio::State changed) {
                if (!sink)
                    return;  // told of after it was closed
                // From playing to idle with sound still to give: the queue ran dry. A
                // resumed output comes to idle from suspended, and one that has played
                // everything has nothing to give.
                if (state == QAudio::ActiveState && changed == QAudio::IdleState) {
                    QMutexLocker locked(&lock);
                    if (feed.playing())
                        ++system->gaps_;
                }
                state = changed;
                if (changed == QAudio::StoppedState && sink->error() != QAudio::NoError)
                    QMetaObject::invokeMethod(
                        system, [system, generation] { system->outputLost(generation); },
                        Qt::QueuedConnection);
            });
        topUp = new QTimer(here);
        topUp->setInterval(kTopUpMs);
        topUp->setTimerType(Qt::PreciseTimer);
        QObject::connect(topUp, &QTimer::timeout, here, [this] { fill(); });
        queue = sink->start();
        state = sink->state();
        return queue && sink->error() == QAudio::NoError && sink->state() != QAudio::StoppedState;
    }

    // On `thread`: what the queue has room for, written at once.
    void fill() {
        if (!sink)
            return;
        const qint64 room = sink->bytesFree();
        qint64 mixed = 0;
        bool playing = false;
        {
            QMutexLocker locked(&lock);
            if (room > 0) {
                chunk.resize(room);
                mixed = feed.mix(chunk.data(), room);
            }
            playing = feed.playing();
        }
        if (mixed > 0)
            queue->write(chunk.constData(), mixed);
        if (!playing && topUp)
            topUp->stop();
    }

    bool given(quint64 voice) const {
        QMutexLocker locked(&lock);
        return feed.given(voice);
    }

    // A new voice goes out at once: the output is woken and filled.
    void wake() {
        QMetaObject::invokeMethod(here, [this] {
            if (!sink)
                return;
            if (sink->state() == QAudio::SuspendedState)
                sink->resume();
            fill();
            if (!topUp->isActive())
                topUp->start();
        });
    }

    void suspend() {
        QMetaObject::invokeMethod(here, [this] {
            if (sink && sink->state() != QAudio::SuspendedState)
                sink->suspend();
        });
    }

    ~Output() {
        if (!here)
            return;
        QMetaObject::invokeMethod(
            here,
            [this] {
                // Whatever is still queued here finds no sink.
                std::unique_ptr<QAudioSink> closing = std::move(sink);
                if (closing) {
                    QObject::disconnect(closing.get(), nullptr, nullptr, nullptr);
                    closing->stop();
                }
                closing.reset();
                delete std::exchange(topUp, nullptr);
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

struct QtSoundSystem::Running {
    std::shared_ptr<const MonoSamples> samples;
    QElapsedTimer clock;
    QTimer endCheck;
    enum class Phase { Playing, Ending } phase = Phase::Playing;
};

QtSoundSystem::QtSoundSystem(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    readers_.setMaxThreadCount(1);
}

QtSoundSystem::~QtSoundSystem() {
    // A reading still running reports to this object; what it posts is dropped with it.
    readers_.waitForDone();
    running_.clear();
    if (!output_)
        return;
    output_.reset();
    // Closing the output changes the sink's state on the sound server, which then tells
    // Qt's PulseAudio engine; the engine asks about the sink and takes the answer on a
    // thread of its own. At exit Qt 6.4 tears that engine down without waiting for an
    // answer still on its way, and libpulse aborts the process: let it arrive first.
    QThread::msleep(kSettleAfterCloseMs);
}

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

void QtSoundSystem::keep(const QString& media, std::shared_ptr<const MonoSamples> samples) {
    kept_.insert(media, Kept{std::move(samples), ++uses_});
    // The least recently used go first; what a playback still plays stays with it.
    for (;;) {
        qint64 bytes = 0;
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            bytes += it->samples->samples.size();
            if (oldest == kept_.end() || it->used < oldest->used)
                oldest = it;
        }
        if (bytes <= kKeptBytes || kept_.size() <= 1)
            return;
        kept_.erase(oldest);
    }
}

qint64 QtSoundSystem::gaps() const {
    return gaps_;
}

qint64 QtSoundSystem::keptBytes() const {
    qint64 bytes = 0;
    for (const Kept& kept : kept_)
        bytes += kept.samples->samples.size();
    return bytes;
}

void QtSoundSystem::finishReading() {
    readers_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

// The page asks for its recordings as it is entered; they are read on the readers'
// thread and arrive as an event of their own, long before a learner's press.
bool QtSoundSystem::load(const QString& media) {
    if (auto it = kept_.find(media); it != kept_.end()) {
        it->used = ++uses_;
        return true;
    }
    if (unusable_.contains(media))
        return false;
    if (reading_.contains(media))
        return true;
    const QString path = QDir(folder_).filePath(media + QStringLiteral(".wav"));
    if (!QFileInfo::exists(path)) {
        arrived(media, nullptr, QStringLiteral("there is no readable file %1").arg(path));
        return false;
    }
    reading_.insert(media);
    readers_.start([this, media, path] {
        QString problem;
        std::shared_ptr<const MonoSamples> samples = readRecording(path, problem);
        QMetaObject::invokeMethod(
            this, [this, media, samples, problem] { arrived(media, samples, problem); },
            Qt::QueuedConnection);
    });
    return true;
}

void QtSoundSystem::arrived(const QString& media, std::shared_ptr<const MonoSamples> samples,
                            const QString& problem) {
    reading_.remove(media);
    if (kept_.contains(media))
        return;  // a press came first and read it itself
    if (!samples) {
        // Remembered, so that a page entered again does not read the disk again.
        unusable_.insert(media);
        warnOnce(QStringLiteral("file ") + media,
                 QStringLiteral("the recording %1 cannot be played: %2").arg(media, problem));
        return;
    }
    keep(media, std::move(samples));
}

std::shared_ptr<const MonoSamples> QtSoundSystem::samplesOf(const QString& media) {
    if (auto it = kept_.find(media); it != kept_.end()) {
        it->used = ++uses_;
        return it->samples;
    }
    if (unusable_.contains(media))
        return nullptr;
    // Asked for before its reading ahead ended, or never loaded: read now.
    QString problem;
    std::shared_ptr<const MonoSamples> samples =
        readRecording(QDir(folder_).filePath(media + QStringLiteral(".wav")), problem);
    if (!samples) {
        arrived(media, nullptr, problem);
        return nullptr;
    }
    keep(media, samples);
    return samples;
}

QtSoundSystem::Output* QtSoundSystem::output() {
    if (output_)
        return output_.get();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        warnOnce(QStringLiteral("device"),
                 QStringLiteral("no audio output was found; the course goes on without sound"));
        return nullptr;
    }
    auto opened = std::make_unique<Output>();
    opened->rest.setSingleShot(true);
    opened->rest.setInterval(kRestAfterMs);
    connect(&opened->rest, &QTimer::timeout, this, [this] {
        if (output_ && running_.empty())
            output_->suspend();
    });
    opened->close.setSingleShot(true);
    opened->close.setInterval(kCloseAfterMs);
    connect(&opened->close, &QTimer::timeout, this, [this] {
        // Not from inside the output's own timer.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (running_.empty())
                    output_.reset();
            },
            Qt::QueuedConnection);
    });
    if (!opened->open(device, this, ++outputs_)) {
        warnOnce(QStringLiteral("device"),
                 QStringLiteral("the audio output %1 cannot be opened; the course goes on "
                                "without sound")
                     .arg(device.description()));
        return nullptr;
    }
    output_ = std::move(opened);
    return output_.get();
}

SoundSystem::Playback QtSoundSystem::play(const QString& media) {
    std::shared_ptr<const MonoSamples> samples = samplesOf(media);
    if (!samples)
        return 0;
    Output* out = output();
    if (!out)
        return 0;

    const Playback playback = next_++;
    auto running = std::make_unique<Running>();
    running->samples = samples;
    running->endCheck.setSingleShot(true);
    connect(&running->endCheck, &QTimer::timeout, this, [this, playback] { checkEnd(playback); });
    running->clock.start();
    out->rest.stop();
    out->close.stop();
    {
        QMutexLocker locked(&out->lock);
        out->feed.add(playback, samples);
    }
    out->wake();
    running->endCheck.start(int((samples->durationUs() + 999) / 1000));
    running_.emplace(playback, std::move(running));
    return playback;
}

void QtSoundSystem::outputLost(quint64 generation) {
    if (!output_ || outputs_ != generation)
        return;  // an output already closed
    // The output went away under the playbacks (the sound server quit): they were cut,
    // not finished. The next playback opens an output again.
    warnOnce(QStringLiteral("lost"), QStringLiteral("the audio output stopped; sounds are cut"));
    running_.clear();
    output_.reset();
}

void QtSoundSystem::checkEnd(Playback playback) {
    auto it = running_.find(playback);
    if (it == running_.end() || it->second->phase != Running::Phase::Playing)
        return;
    Running& running = *it->second;
    // Samples not yet taken: the output plays behind the clock (it started late, or the
    // server takes its data in large, late blocks).
    if (output_ && !output_->given(playback)) {
        running.endCheck.start(kRecheckMs);
        return;
    }
    const qint64 leftUs = running.samples->durationUs() - running.clock.nsecsElapsed() / 1000;
    if (leftUs > 0) {
        running.endCheck.start(int((leftUs + 999) / 1000));
        return;
    }
    running.phase = Running::Phase::Ending;
    QMetaObject::invokeMethod(
        this, [this, playback] { deliverEnd(playback); }, Qt::QueuedConnection);
}

void QtSoundSystem::deliverEnd(Playback playback) {
    // Stopped since it was queued: a stop erases the playback, so nothing is reported.
    auto it = running_.find(playback);
    if (it == running_.end() || it->second->phase != Running::Phase::Ending)
        return;
    forget(playback);
    reportEnd(playback);
}

void QtSoundSystem::forget(Playback playback) {
    running_.erase(playback);
    if (!output_)
        return;
    {
        QMutexLocker locked(&output_->lock);
        output_->feed.fadeOut(playback, kFadeFrames);
    }
    if (running_.empty())
        rest();
}

void QtSoundSystem::rest() {
    output_->rest.start();
    output_->close.start();
}

void QtSoundSystem::stop(Playback playback) {
    if (running_.count(playback))
        forget(playback);
}

void QtSoundSystem::stopAll() {
    if (running_.empty())
        return;
    running_.clear();
    if (output_) {
        QMutexLocker locked(&output_->lock);
        output_->feed.fadeOutAll(kFadeFrames);
        rest();
    }
}

bool QtSoundSystem::isPlaying(Playback playback) const {
    auto it = running_.find(playback);
    return it != running_.end();
}

QAudio::State QtSoundSystem::outputState(Playback playback) const {
    if (!output_ || !running_.count(playback))
        return QAudio::StoppedState;
    return QAudio::State(output_->state.load());
}

qint64 QtSoundSystem::takenUs(Playback playback) const {
    if (!output_ || !running_.count(playback))
        return 0;
    QMutexLocker locked(&output_->lock);
    return output_->feed.givenUs(playback);
}

// What the server has played is what it was given less what it still holds, as far as
// the room it tells of shows; it tells of room a quarter of its buffer at a time.
qint64 QtSoundSystem::playedUs(Playback playback) const {
    if (!output_ || !running_.count(playback))
        return 0;
    Output& out = *output_;
    qint64 played = 0;
    QMetaObject::invokeMethod(
        out.here,
        [&] {
            if (!out.sink)
                return;
            const qint64 held =
                std::max<qint64>(0, out.sink->bufferSize() - out.sink->bytesFree()) / 2;
            QMutexLocker locked(&out.lock);
            const qint64 start = out.feed.startOf(playback);
            if (start >= 0)
                played = out.feed.givenFrames() - held - start;
        },
        Qt::BlockingQueuedConnection);
    return played > 0 ? played * 1'000'000 / kOutputRate : 0;
}

}  // namespace cuaderno
