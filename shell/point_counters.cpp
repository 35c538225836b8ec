/*
 * Holds each unit's points in memory, in a field on the stage and as text in the store. The
 * restore step fills memory and fields from the store; an update adds to the value in memory, then
 * rewrites the other two. Restoring therefore has to come before the first update, or a stored
 * count would be overwritten by one that started at 0.
 */
#include "shell/point_counters.h"

#include "shell/stored_values.h"

#include <QRegularExpression>

#include <limits>

namespace cuaderno {

namespace {

QString numbered(const char* stem, int unit) {
    return unit == 1 ? QString::fromLatin1(stem)
                     : QString::fromLatin1(stem) + QString::number(unit);
}

std::optional<qint64> wholeNumber(const QString& text) {
    // A sign and decimal digits, nothing else: " 5" or "5 points" are not a count.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no length limit, so the conversion can still fail: 9223372036854775808 is
    // one above the largest qint64 and reads as no count.
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

}  // namespace

QString PointCounters::fieldName(int unit) {
    return numbered("pontoTx", unit);
}
QString PointCounters::storeKey(int unit) {
    return numbered("pontoValor", unit);
}

std::optional<QString> PointCounters::storedText(const ProgressStore& store, int unit) {
    // Qualified, because inside the class the plain name finds this member and not the free
    // function.
    std::optional<QString> text = cuaderno::storedText(store, storeKey(unit));
    if (text && !wholeNumber(*text))
        return std::nullopt;
    return text;
}

void PointCounters::restore() {
    for (int unit = 1; unit <= kUnits; ++unit) {
        const std::optional<QString> text = storedText(store_, unit);
        // Valid text is kept as it was stored: "+5" shows as "+5" until an update by 10 turns it
        // into 15.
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
    if (unit < 1 || unit > kUnits)
        return;  // the start page and the unit menu belong to no unit
    // The sum can only overflow in the direction of `amount`, so its sign picks the limit.
    qint64 sum = 0;
    // A count can grow without bound in principle; it stops at the edge of the number.
    if (__builtin_add_overflow(value(unit), amount, &sum))
        sum = amount > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    values_[unit - 1] = sum;
    const QString text = QString::number(std::get<qint64>(values_[unit - 1]));
    if (DisplayObject* field = stage_.named(fieldName(unit)))
        field->text = text;
    store_.write(storeKey(unit), text);
}

}  // namespace cuaderno
