#include "shell/point_counters.h"

namespace cuaderno {

namespace {

QString numbered(const char* stem, int unit) {
    return unit == 1 ? QString::fromLatin1(stem)
                     : QString::fromLatin1(stem) + QString::number(unit);
}

std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Only the decimal text that an update writes counts; "+5", " 5" or "05" do not.
    if (!ok || QString::number(number) != text)
        return std::nullopt;
    return number;
}

}  // namespace

QString PointCounters::variableName(int unit) {
    return numbered("ponto_var", unit);
}
QString PointCounters::fieldName(int unit) {
    return numbered("pontoTx", unit);
}
QString PointCounters::storeKey(int unit) {
    return numbered("pontoValor", unit);
}

std::optional<QString> PointCounters::storedText(const ProgressStore& store, int unit) {
    const std::optional<StoreValue> value = store.read(storeKey(unit));
    if (!value || !std::holds_alternative<QString>(*value))
        return std::nullopt;
    const QString& text = std::get<QString>(*value);
    if (!wholeNumber(text))
        return std::nullopt;
    return text;
}

void PointCounters::restore() {
    for (int unit = 1; unit <= kUnits; ++unit) {
        const std::optional<QString> text = storedText(store_, unit);
        values_[unit - 1] =
            text ? std::variant<qint64, QString>(*text) : std::variant<qint64, QString>(qint64(0));
        if (DisplayObject* field = stage_.named(fieldName(unit)))
            field->text = text.value_or(QStringLiteral("0"));
    }
}

qint64 PointCounters::value(int unit) const {
    const auto& held = values_.at(unit - 1);
    if (const qint64* number = std::get_if<qint64>(&held))
        return *number;
    return wholeNumber(std::get<QString>(held)).value_or(0);
}

void PointCounters::update(int unit, qint64 amount) {
    values_.at(unit - 1) = value(unit) + amount;
    const QString text = QString::number(std::get<qint64>(values_[unit - 1]));
    if (DisplayObject* field = stage_.named(fieldName(unit)))
        field->text = text;
    store_.write(storeKey(unit), text);
}

}  // namespace cuaderno
