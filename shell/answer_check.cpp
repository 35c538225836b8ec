/*
 * Judges a typed text against its accepted answers and reads back saved entries; both treat an
 * empty text as no answer.
 */
#include "shell/answer_check.h"

#include "shell/stored_values.h"

namespace cuaderno {

bool isRightAnswer(const QStringList& accepted, const QString& text) {
    return !text.isEmpty() && accepted.contains(text, Qt::CaseSensitive);
}

std::optional<QString> savedEntry(const ProgressStore& store, const QString& key) {
    std::optional<QString> text = storedText(store, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace cuaderno
