// Start-up from process start to the first frame on screen, with the sound server that
// the environment names: the application with --measure-startup against an empty Qt
// Widgets window, each started afresh by this program. Both print the moment of their
// first frame on the monotonic clock; the time is taken from just before the spawn.
//   XDG_RUNTIME_DIR=<its folder> QT_QPA_PLATFORM=offscreen build/bin/bench_startup
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Milliseconds from the spawn to the program's first frame, and what it printed.
bool startOnce(const char* program, const char* flag, double& ms, std::string& text) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(program)};
    if (flag)
        argv.push_back(const_cast<char*>(flag));
    argv.push_back(nullptr);
    const long long start = monotonicNs();
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    text.clear();
    char buffer[256];
    for (ssize_t n; spawned && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    if (!spawned)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    const size_t at = text.find("frame at: ");
    if (at == std::string::npos)
        return false;
    ms = (std::stoll(text.substr(at + 10)) - start) / 1e6;
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run(benchmark::State& state, const char* program, const char* flag) {
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
    std::vector<double> times;
    double peak = 0;
    for (auto _ : state) {
        double ms = 0;
        std::string text;
        if (!startOnce(program, flag, ms, text))
            return state.SkipWithError("the program printed no first frame");
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
        double mib = 0;
        if (const size_t at = text.find("VmHWM: "); at != std::string::npos)
            mib = std::stod(text.substr(at + 7));
        peak = std::max(peak, mib);
    }
    state.counters["median_ms"] = median(times);
    if (peak > 0)
        state.counters["VmHWM_MiB"] = peak;
}

void StartToFirstFrame(benchmark::State& state) {
    run(state, CUADERNO_APP, "--measure-startup");
}
BENCHMARK(StartToFirstFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void EmptyWidgetsWindowToFirstFrame(benchmark::State& state) {
    run(state, CUADERNO_EMPTY_WINDOW, nullptr);
}
BENCHMARK(EmptyWidgetsWindowToFirstFrame)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
