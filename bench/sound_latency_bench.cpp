// From a press to sound on the real backend: play() until the output is active, and
// until it has taken the recording's first samples, right after a cut and after silence. Needs a
// sound server; test.sh's null sink serves:
//   XDG_RUNTIME_DIR=<its folder> build/bin/bench_sound_latency
#include "app/qt_sound_system.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <benchmark/benchmark.h>

#include <functional>

namespace cuaderno {
namespace {

const QString kRecording = QStringLiteral("audio4_1");

// Seconds from play() until `reached` holds for the new playback; each press comes right
// after the last one was cut, or after a second of silence.
void measure(benchmark::State& state,
             const std::function<bool(QtSoundSystem&, SoundSystem::Playback)>& reached,
             bool afterSilence = false) {
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        state.SkipWithError("no audio output");
        return;
    }
    QtSoundSystem sound(QStringLiteral(CUADERNO_MEDIA_DIR));
    if (!sound.load(kRecording)) {
        state.SkipWithError("the recording is missing");
        return;
    }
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
        while (!reached(sound, playback))
            QCoreApplication::processEvents();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        sound.stop(playback);
    }
}

void PressToActiveOutput(benchmark::State& state) {
    measure(state, [](QtSoundSystem& sound, SoundSystem::Playback p) {
        return sound.outputState(p) == QAudio::ActiveState;
    });
}
BENCHMARK(PressToActiveOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void PressToFirstSamplesTaken(benchmark::State& state) {
    measure(state,
            [](QtSoundSystem& sound, SoundSystem::Playback p) { return sound.takenUs(p) > 0; });
}
BENCHMARK(PressToFirstSamplesTaken)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void PressAfterSilenceToFirstSamplesTaken(benchmark::State& state) {
    measure(
        state, [](QtSoundSystem& sound, SoundSystem::Playback p) { return sound.takenUs(p) > 0; },
        true);
}
BENCHMARK(PressAfterSilenceToFirstSamplesTaken)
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
