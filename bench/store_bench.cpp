#include "app/sqlite_store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using cuaderno::SqliteProgressStore;

constexpr int kKeys = 3000;

QString keyName(int i) {
    return QStringLiteral("page %1 answer").arg(i);
}

std::unique_ptr<SqliteProgressStore> openFilled(const QTemporaryDir& dir) {
    auto store = SqliteProgressStore::open(dir.path()).store;
    for (int i = 0; i < kKeys; ++i) {
        store->write(keyName(i), QStringLiteral("respuesta %1").arg(i));
    }
    store->commit();
    return store;
}

void BM_CommitOneChangedKey(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = openFilled(dir);
    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        store->write(keyName(int(round % kKeys)), round);
        store->commit();
    }
}
BENCHMARK(BM_CommitOneChangedKey)->Unit(benchmark::kMicrosecond);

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
    openFilled(dir).reset();
    for (auto _ : state) {
        auto store = SqliteProgressStore::open(dir.path()).store;
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStoreOfAllKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
