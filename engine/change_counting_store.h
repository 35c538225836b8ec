#pragma once

#include "engine/progress_store.h"

namespace cuaderno {

// A store that passes every call on to another and counts the writes that changed a
// value, so that a caller can tell whether an event left the learner's progress as it was.
class ChangeCountingStore final : public ProgressStore {
  public:
    explicit ChangeCountingStore(ProgressStore& inner) : inner_(inner) {}

    std::optional<StoreValue> read(const QString& key) const override { return inner_.read(key); }
    void write(const QString& key, const StoreValue& value) override {
        if (inner_.read(key) != value)
            ++changes_;
        inner_.write(key, value);
    }
    void commit() override { inner_.commit(); }
    void flush() override { inner_.flush(); }
    void workInIdleTime() override { inner_.workInIdleTime(); }

    quint64 changes() const { return changes_; }

  private:
    ProgressStore& inner_;
    quint64 changes_ = 0;
};

}  // namespace cuaderno
