#pragma once

#include "engine/display_object.h"
#include "engine/progress_store.h"

#include <optional>

namespace cuaderno {

// The colours of a hangman game, as the saved game stores them.
inline constexpr Colour kKeyNotPressed = 0x0000FF;
inline constexpr Colour kRightColour = 0x009900;
inline constexpr Colour kWrongColour = 0xFF0000;
inline constexpr Colour kRestartColour = 0xFFFFFF;
inline constexpr int kTries = 6;

// Reading a saved game back. The store may hold values that no game of this page wrote
// (an older course, a damaged file); each reader keeps to what the page can show.

// Tries left: a whole number, held to 0 to 6; absent for any other kind.
std::optional<int> savedTries(const ProgressStore& store, const QString& key);
// A key's colour: blue, green or red as stored; blue for anything else.
Colour savedKeyColour(const ProgressStore& store, const QString& key);
// A slot's text: "_" or the slot's own capital as stored; absent for anything else.
std::optional<QString> savedSlot(const ProgressStore& store, const QString& key,
                                 const QString& capital);

struct SavedResult {
    QString text;
    Colour colour = 0;
};
// The result box: a non-empty text with the green or red of a game over.
std::optional<SavedResult> savedResult(const ProgressStore& store, const QString& textKey,
                                       const QString& colourKey);

}  // namespace cuaderno
