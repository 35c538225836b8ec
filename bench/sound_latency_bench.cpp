// From a press to sound on the real backend: what play() itself takes, play() until the
// output is active, until it has taken the recording's first samples, and until the
// server has played them, right after a cut and after silence. Needs a sound server; test.sh's null
// sink serves:
//   XDG_RUNTIME_DIR=<its folder> build/bin/bench_sound_latency
#include "app/qt_sound_system.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace cuaderno {
namespace {

const QString kRecording = QStringLiteral("audio4_1");

using Reached = std::function<bool(QtSoundSystem&, SoundSystem::Playback)>;

bool taken(QtSoundSystem& sound, SoundSystem::Playback p) {
    return sound.takenUs(p) > 0;
}
bool played(QtSoundSystem& sound, SoundSystem::Playback p) {
    return sound.playedUs(p) > 0;
}

void waitFor(QtSoundSystem& sound, SoundSystem::Playback playback, const Reached& reached) {
    while (!reached(sound, playback))
        QCoreApplication::processEvents();
}

// Seconds from play() until `reached` holds for the new playback; each press comes right
// after the last one was cut, or after a second of silence. The output is open and the
// server has played from it before the first press, so every press meets the same state.
void measure(benchmark::State& state, const Reached& reached, bool afterSilence = false) {
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        state.SkipWithError("no audio output");
        return;
    }
    QtSoundSystem sound(QStringLiteral(CUADERNO_MEDIA_DIR));
    if (!sound.load(kRecording)) {
        state.SkipWithError("the recording is missing");
        return;
    }
    const SoundSystem::Playback first = sound.play(kRecording);
    if (first == 0) {
        state.SkipWithError("the playback did not start");
        return;
    }
    waitFor(sound, first, played);
    sound.stop(first);
    std::vector<double> times;
    for (auto _ : state) {
        if (afterSilence) {
            QElapsedTimer silence;
            silence.start();
            while (silence.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QElapsedTimer clock;
        clock.start();
        const SoundSystem::Playback playback = sound.play(kRecording);
        if (playback == 0) {
            state.SkipWithError("the playback did not start");
            return;
        }
        waitFor(sound, playback, reached);
        times.push_back(clock.nsecsElapsed() / 1e9);
        state.SetIterationTime(times.back());
        sound.stop(playback);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["worst_ms"] = times.back() * 1e3;
}

void PressToActiveOutput(benchmark::State& state) {
    measure(state, [](QtSoundSystem& sound, SoundSystem::Playback p) {
        return sound.outputState(p) == QAudio::ActiveState;
    });
}
BENCHMARK(PressToActiveOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void PressToFirstSamplesTaken(benchmark::State& state) {
    measure(state, taken);
}
BENCHMARK(PressToFirstSamplesTaken)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// What the learner hears: the cut sound still queued at the server plays first.
void PressToFirstSamplesPlayed(benchmark::State& state) {
    measure(state, played);
}
BENCHMARK(PressToFirstSamplesPlayed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// What the press costs the event loop: play() alone, the output being fed on its own thread.
bool returned(QtSoundSystem&, SoundSystem::Playback) {
    return true;
}

void PressItself(benchmark::State& state) {
    measure(state, returned);
}
BENCHMARK(PressItself)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

void PressItselfAfterSilence(benchmark::State& state) {
    measure(state, returned, true);
}
BENCHMARK(PressItselfAfterSilence)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

void PressAfterSilenceToFirstSamplesTaken(benchmark::State& state) {
    measure(state, taken, true);
}
BENCHMARK(PressAfterSilenceToFirstSamplesTaken)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void PressAfterSilenceToFirstSamplesPlayed(benchmark::State& state) {
    measure(state, played, true);
}
BENCHMARK(PressAfterSilenceToFirstSamplesPlayed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
