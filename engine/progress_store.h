#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace cuaderno {

// One stored value, with its kind: the text "0", the number 0, the empty text
// and true are four different values.
using StoreValue = std::variant<QString, bool, qint64, double>;

// The learner's progress: a persistent map from text keys to values. Reads and
// writes work on memory; commit() takes every changed value to storage in one go.
class ProgressStore {
  public:
    virtual ~ProgressStore() = default;

    virtual std::optional<StoreValue> read(const QString& key) const = 0;
    // Sets the value for every later read; writing the value already held is a no-op.
    virtual void write(const QString& key, const StoreValue& value) = 0;
    // Takes every value changed since the last commit to storage. A failed commit
    // keeps them pending for the next one.
    virtual void commit() = 0;
    // A commit that also tidies storage, which may take a few milliseconds: for the
    // moments the course flushes on purpose.
    virtual void flush() { commit(); }
    // Storage work that can wait for a moment when nothing else is to be done; the
    // application calls it in idle time.
    virtual void workInIdleTime() {}

    bool contains(const QString& key) const { return read(key).has_value(); }
};

// Text of a value as a learner would read it, for the scenario runner and messages.
QString describe(const StoreValue& value);

}  // namespace cuaderno
