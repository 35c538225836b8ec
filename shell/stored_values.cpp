/*
 * Looks a key up and hands its value over only when it is held as the kind asked for; nothing is
 * converted between text and number.
 */
#include "shell/stored_values.h"

#include <cmath>

namespace cuaderno {

namespace {

template <typename Kind>
std::optional<Kind> stored(const ProgressStore& store, const QString& key) {
    const std::optional<StoreValue> value = store.read(key);
    if (!value || !std::holds_alternative<Kind>(*value))
        return std::nullopt;
    return std::get<Kind>(*value);
}

}  // namespace

std::optional<QString> storedText(const ProgressStore& store, const QString& key) {
    return stored<QString>(store, key);
}

std::optional<qint64> storedWholeNumber(const ProgressStore& store, const QString& key) {
    return stored<qint64>(store, key);
}

std::optional<double> storedNumber(const ProgressStore& store, const QString& key) {
    // A key holds one value, so at most one of the two reads succeeds; a whole 5 becomes 5.0,
    // while infinity and NaN read as absent.
    std::optional<double> number = stored<double>(store, key);
    if (const std::optional<qint64> whole = storedWholeNumber(store, key))
        number = double(*whole);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

}  // namespace cuaderno
