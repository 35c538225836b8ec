/*
 * Times the SQLite progress store at its own work: commits of one changed key or of all of them,
 * idle-time work after a batch of commits, and opening a filled store. Each benchmark fills a
 * store in a temporary folder of its own before its loop, so no run inherits another's data. A
 * growing round number supplies the values, so that each write really changes what is stored.
 */
#include "app/sqlite_store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using cuaderno::SqliteProgressStore;

constexpr int kKeys = 3000;

QString keyName(int i) {
    return QStringLiteral("page %1 answer").arg(i);
}

// The folder stays the caller's and must outlive the store; callers declare it first, so the store
// is destroyed before the folder is removed.
std::unique_ptr<SqliteProgressStore> openFilled(const QTemporaryDir& dir) {
    auto store = SqliteProgressStore::open(dir.path()).store;
    for (int i = 0; i < kKeys; ++i) {
        store->write(keyName(i), QStringLiteral("respuesta %1").arg(i));
    }
    // Commits the filling here, so that the first timed commit carries just its own change.
    store->commit();
    return store;
}

void BM_CommitOneChangedKey(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = openFilled(dir);
    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        // The keys take turns and the values never repeat: key 1 gets 1 in round 1 and 3001 in
        // round 3001.
        store->write(keyName(int(round % kKeys)), round);
        store->commit();
    }
}
BENCHMARK(BM_CommitOneChangedKey)->Unit(benchmark::kMicrosecond);

// The slowest of many commits in a row, as a long lesson makes them: the log is folded
// into the database only at flushes and in idle time, never inside a commit.
void BM_WorstCommitInALongRun(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = openFilled(dir);
    qint64 round = 0;
    double worstMs = 0;
    for (auto _ : state) {
        ++round;
        const auto start = std::chrono::steady_clock::now();
        store->write(keyName(int(round % kKeys)), round);
        store->commit();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        worstMs = std::max(worstMs, took.count());
    }
    state.counters["worst_ms"] = worstMs;
}
// A worst case grows with the number of tries, so a fixed count keeps runs comparable; 5000 rounds
// go once round the 3000 keys and 2000 further.
BENCHMARK(BM_WorstCommitInALongRun)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// Idle time's share: folding a log of a few hundred pages into the database.
void BM_IdleCheckpoint(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = openFilled(dir);
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i) {
            store->write(keyName(int(++round % kKeys)), round);
            store->commit();
        }
        state.ResumeTiming();
        store->workInIdleTime();
    }
}
BENCHMARK(BM_IdleCheckpoint)->Unit(benchmark::kMillisecond);

void BM_CommitAllKeysChanged(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = openFilled(dir);
    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kKeys; ++i) {
            store->write(keyName(i), round);
        }
        store->commit();
    }
}
BENCHMARK(BM_CommitAllKeysChanged)->Unit(benchmark::kMillisecond);

void BM_OpenStoreOfAllKeys(benchmark::State& state) {
    QTemporaryDir dir;
    // Closes the filled store at once; its files stay in the folder for the timed opens.
    openFilled(dir).reset();
    for (auto _ : state) {
        auto store = SqliteProgressStore::open(dir.path()).store;
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        // Closing is left out of the time, and it comes before the next open, so two stores never
        // share the folder.
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStoreOfAllKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
