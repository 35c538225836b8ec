#include "pages/hangman/saved_game.h"

#include <algorithm>

namespace cuaderno {

namespace {

std::optional<qint64> wholeNumber(const ProgressStore& store, const QString& key) {
    const std::optional<StoreValue> value = store.read(key);
    if (!value || !std::holds_alternative<qint64>(*value))
        return std::nullopt;
    return std::get<qint64>(*value);
}

std::optional<QString> text(const ProgressStore& store, const QString& key) {
    const std::optional<StoreValue> value = store.read(key);
    if (!value || !std::holds_alternative<QString>(*value))
        return std::nullopt;
    return std::get<QString>(*value);
}

}  // namespace

std::optional<int> savedTries(const ProgressStore& store, const QString& key) {
    const std::optional<qint64> tries = wholeNumber(store, key);
    if (!tries)
        return std::nullopt;
    return int(std::clamp<qint64>(*tries, 0, kTries));
}

Colour savedKeyColour(const ProgressStore& store, const QString& key) {
    const std::optional<qint64> colour = wholeNumber(store, key);
    if (colour == kRightColour || colour == kWrongColour)
        return Colour(*colour);
    return kKeyNotPressed;
}

std::optional<QString> savedSlot(const ProgressStore& store, const QString& key,
                                 const QString& capital) {
    std::optional<QString> shown = text(store, key);
    if (shown != QStringLiteral("_") && shown != capital)
        return std::nullopt;
    return shown;
}

std::optional<SavedResult> savedResult(const ProgressStore& store, const QString& textKey,
                                       const QString& colourKey) {
    const std::optional<QString> shown = text(store, textKey);
    if (!shown || shown->isEmpty())
        return std::nullopt;
    const std::optional<qint64> colour = wholeNumber(store, colourKey);
    if (colour != kRightColour && colour != kWrongColour)
        return std::nullopt;
    return SavedResult{*shown, Colour(*colour)};
}

}  // namespace cuaderno
