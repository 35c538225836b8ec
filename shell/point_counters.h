#pragma once

#include "engine/progress_store.h"
#include "engine/stage.h"

#include <array>
#include <variant>

namespace cuaderno {

// The four units' points. A counter holds what the store gave it at start-up (the
// number 0 or the stored text) until its first update of the run makes it a number.
class PointCounters {
  public:
    static constexpr int kUnits = 4;

    PointCounters(Stage& stage, ProgressStore& store) : stage_(stage), store_(store) {}

    static QString fieldName(int unit);  // "pontoTx", "pontoTx2", ...
    static QString storeKey(int unit);   // "pontoValor", "pontoValor2", ...

    // Reads the four counters from the store into their variables and fields.
    void restore();
    // Adds a signed amount, shows the new value and stores the text the field shows.
    void update(int unit, qint64 amount);
    qint64 value(int unit) const;
    // The text that the store holds for the unit, when it holds a usable one.
    static std::optional<QString> storedText(const ProgressStore& store, int unit);

  private:
    Stage& stage_;
    ProgressStore& store_;
    std::array<std::variant<qint64, QString>, kUnits> values_{};
};

}  // namespace cuaderno
