#pragma once

#include "engine/display_object.h"
#include "engine/progress_store.h"

#include <QStringList>

#include <optional>

namespace cuaderno {

// The colours of an answer's text: right, wrong, and black while the learner edits it.
constexpr Colour kRightAnswer = 0x009900;
constexpr Colour kWrongAnswer = 0xFF0000;
constexpr Colour kEditedAnswer = 0x000000;

// Whole text against whole answer, character for character: case, accents and blanks all
// count, and nothing is trimmed or normalised. An empty text is no answer.
bool isRightAnswer(const QStringList& accepted, const QString& text);

// The entry that a check saved under `key`. A value that is not a text, or is empty, is
// unusable and reads as absent; the store keeps it as it is.
std::optional<QString> savedEntry(const ProgressStore& store, const QString& key);

}  // namespace cuaderno
