#include "engine/change_counting_store.h"

#include <gtest/gtest.h>

#include <map>

namespace cuaderno {
namespace {

// Remembers which of the store's calls reached it.
class CallsSeen final : public ProgressStore {
  public:
    std::optional<StoreValue> read(const QString& key) const override {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<StoreValue>(it->second);
    }
    void write(const QString& key, const StoreValue& value) override { values[key] = value; }
    void commit() override { ++commits; }
    void flush() override { ++flushes; }
    void workInIdleTime() override { ++idleWork; }

    std::map<QString, StoreValue> values;
    int commits = 0, flushes = 0, idleWork = 0;
};

// The wrapper sits between the course and the real store: a flush that it turned into a
// plain commit would leave the store's log untidied, and idle work would never run.
TEST(ChangeCountingStore, CountsChangesAndPassesEveryCallOn) {
    CallsSeen inner;
    ChangeCountingStore store(inner);
    store.write(QStringLiteral("nome"), StoreValue{QStringLiteral("Ana")});
    store.write(QStringLiteral("nome"), StoreValue{QStringLiteral("Ana")});
    store.write(QStringLiteral("frame"), StoreValue{qint64{8}});
    EXPECT_EQ(store.changes(), 2u);
    store.commit();
    store.flush();
    store.workInIdleTime();
    EXPECT_EQ(inner.commits, 1);
    EXPECT_EQ(inner.flushes, 1);
    EXPECT_EQ(inner.idleWork, 1);
}

}  // namespace
}  // namespace cuaderno
