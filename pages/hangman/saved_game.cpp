/*
 * Turns stored hangman values back into ones the page can show: the readers fetch by key, compare
 * with what the game itself writes, and clamp, replace or drop the rest.
 */
#include "pages/hangman/saved_game.h"

#include "shell/stored_values.h"

#include <algorithm>

namespace cuaderno {

std::optional<int> savedTries(const ProgressStore& store, const QString& key) {
    const std::optional<qint64> tries = storedWholeNumber(store, key);
    if (!tries)
        return std::nullopt;
    // Clamping before narrowing to int keeps a huge stored number from wrapping; 9 becomes 6, and
    // -2 becomes 0, which setUp() treats as a finished game.
    return int(std::clamp<qint64>(*tries, 0, kTries));
}

Colour savedKeyColour(const ProgressStore& store, const QString& key) {
    const std::optional<qint64> colour = storedWholeNumber(store, key);
    if (colour == kRightColour || colour == kWrongColour)
        return Colour(*colour);
    return kKeyNotPressed;
}

std::optional<QString> savedSlot(const ProgressStore& store, const QString& key,
                                 const QString& capital) {
    std::optional<QString> shown = storedText(store, key);
    if (shown != QStringLiteral("_") && shown != capital)
        return std::nullopt;
    return shown;
}

std::optional<SavedResult> savedResult(const ProgressStore& store, const QString& textKey,
                                       const QString& colourKey) {
    const std::optional<QString> shown = storedText(store, textKey);
    // restart() stores an empty text but leaves the stored colour alone, so an empty text has to
    // mean no result.
    if (!shown || shown->isEmpty())
        return std::nullopt;
    const std::optional<qint64> colour = storedWholeNumber(store, colourKey);
    if (colour != kRightColour && colour != kWrongColour)
        return std::nullopt;
    return SavedResult{*shown, Colour(*colour)};
}

}  // namespace cuaderno
