#include "shell/answer_check.h"

namespace cuaderno {

bool isRightAnswer(const QStringList& accepted, const QString& text) {
    return !text.isEmpty() && accepted.contains(text, Qt::CaseSensitive);
}

std::optional<QString> savedEntry(const ProgressStore& store, const QString& key) {
    const std::optional<StoreValue> value = store.read(key);
    if (!value || !std::holds_alternative<QString>(*value))
        return std::nullopt;
    const QString& text = std::get<QString>(*value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace cuaderno
