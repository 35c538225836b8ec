#pragma once

#include "engine/progress_store.h"

#include <QString>

#include <optional>

namespace cuaderno {

// Reads of one stored value of one kind. A value of another kind, written by another
// program or left by a damaged file, reads as absent; the store keeps it as it is.

std::optional<QString> storedText(const ProgressStore& store, const QString& key);

// Only a value stored as a whole number.
std::optional<qint64> storedWholeNumber(const ProgressStore& store, const QString& key);

// A finite number, stored whole or not.
std::optional<double> storedNumber(const ProgressStore& store, const QString& key);

}  // namespace cuaderno
