#pragma once

#include "engine/progress_store.h"

#include <QHash>

namespace cuaderno {

// A store that keeps "storage" in memory: what commit() took is what a restart finds.
class MemoryStore final : public ProgressStore {
  public:
    std::optional<StoreValue> read(const QString& key) const override {
        auto it = values_.constFind(key);
        if (it == values_.cend())
            return std::nullopt;
        return *it;
    }
    void write(const QString& key, const StoreValue& value) override {
        auto it = values_.find(key);
        if (it != values_.end() && *it == value)
            return;
        values_.insert(key, value);
        ++pending;
    }
    void commit() override {
        committed = values_;
        pending = 0;
        ++commits;
    }
    // What a killed process would leave behind.
    void dropPending() {
        values_ = committed;
        pending = 0;
    }

    QHash<QString, StoreValue> committed;
    int pending = 0;
    int commits = 0;

  private:
    QHash<QString, StoreValue> values_;
};

}  // namespace cuaderno
