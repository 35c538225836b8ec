/*
 * Checks the type of a JSON value before converting it, since Qt's own conversions would quietly
 * give a default instead. Readers without a fallback go through required(); those with one use it
 * only when the field is absent, so a null or a wrong type still fails. textOf and integerOf hold
 * the checks both forms share. child and element return new readers with the same file name and a
 * longer path, so a fault deep inside still names its full place.
 */
#include "content/record_reader.h"

namespace cuaderno {

// One look-up per field: a course holds some ten thousand of them, all read at start-up.
QJsonValue RecordReader::required(const QString& field) const {
    // value() gives Undefined for an absent key. An explicit null is not Undefined: it passes here
    // and is left to the caller's type check.
    QJsonValue value = object_.value(field);
    if (value.isUndefined())
        fail(field, QStringLiteral("a value (the field is missing)"));
    return value;
}

QString RecordReader::textOf(const QString& field, const QJsonValue& value) const {
    if (!value.isString())
        fail(field, QStringLiteral("a text"));
    return value.toString();
}

int RecordReader::integerOf(const QString& field, const QJsonValue& value) const {
    // A value that is not a number becomes 0.5, which is not whole either. 3.0 counts as whole,
    // while 3.5 differs from int(3.5) = 3 and fails.
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != int(number))
        fail(field, QStringLiteral("a whole number"));
    return int(number);
}

QString RecordReader::text(const QString& field) const {
    return textOf(field, required(field));
}

QString RecordReader::text(const QString& field, const QString& fallback) const {
    const QJsonValue value = object_.value(field);
    return value.isUndefined() ? fallback : textOf(field, value);
}

int RecordReader::integer(const QString& field) const {
    return integerOf(field, required(field));
}

int RecordReader::integer(const QString& field, int fallback) const {
    const QJsonValue value = object_.value(field);
    return value.isUndefined() ? fallback : integerOf(field, value);
}

// A missing or fractional value already fails inside integer(), so only the sign is left to check.
int RecordReader::amount(const QString& field) const {
    const int value = integer(field);
    if (value < 0)
        fail(field, QStringLiteral("a whole number of 0 or more"));
    return value;
}

double RecordReader::number(const QString& field, double fallback) const {
    const QJsonValue value = object_.value(field);
    if (value.isUndefined())
        return fallback;
    if (!value.isDouble())
        fail(field, QStringLiteral("a number"));
    return value.toDouble();
}

bool RecordReader::flag(const QString& field, bool fallback) const {
    const QJsonValue value = object_.value(field);
    if (value.isUndefined())
        return fallback;
    if (!value.isBool())
        fail(field, QStringLiteral("true or false"));
    return value.toBool();
}

QStringList RecordReader::texts(const QString& field, std::optional<int> count) const {
    const QJsonValue value = required(field);
    if (!value.isArray())
        fail(field, QStringLiteral("a list of texts"));
    QStringList out;
    const QJsonArray items = value.toArray();  // const, so that walking it copies nothing
    for (const QJsonValue& item : items) {
        if (!item.isString())
            fail(field, QStringLiteral("a list of texts"));
        out << item.toString();
    }
    // Without a count any length passes, even an empty list.
    if (count && out.size() != *count)
        fail(field, QStringLiteral("%1 texts").arg(*count));
    return out;
}

std::vector<int> RecordReader::integers(const QString& field) const {
    std::vector<int> out;
    const QJsonArray items = array(field);
    for (const QJsonValue& item : items) {
        // The check comes first because toInt() would give 0 for an item that is not a whole
        // number.
        if (!item.isDouble() || item.toDouble() != int(item.toDouble()))
            fail(field, QStringLiteral("a list of whole numbers"));
        out.push_back(item.toInt());
    }
    return out;
}

QJsonArray RecordReader::array(const QString& field) const {
    const QJsonValue value = required(field);
    if (!value.isArray())
        fail(field, QStringLiteral("a list"));
    return value.toArray();
}

RecordReader RecordReader::child(const QString& field) const {
    const QJsonValue value = required(field);
    if (!value.isObject())
        fail(field, QStringLiteral("an object"));
    return RecordReader(value.toObject(), file_, where(field));
}

// `field` serves only to build the path, such as units[1]; the items come from `array`. An index
// outside it yields Undefined and so fails as not an object.
RecordReader RecordReader::element(const QJsonArray& array, int index, const QString& field) const {
    const QString path = field + u'[' + QString::number(index) + u']';
    const QJsonValue value = array.at(index);
    if (!value.isObject())
        fail(path, QStringLiteral("an object"));
    return RecordReader(value.toObject(), file_, where(path));
}

Colour RecordReader::colour(const QString& field, Colour fallback) const {
    const QJsonValue value = object_.value(field);
    if (value.isUndefined())
        return fallback;
    const QString name = textOf(field, value);
    bool ok = false;
    // Drops the first character and reads the rest as hexadecimal: "#FF8000" gives 0xFF8000. The
    // length must be tested as well, since "#FFF" would parse without error as 0x000FFF.
    const Colour colour = name.mid(1).toUInt(&ok, 16);
    if (!ok || !name.startsWith('#') || name.size() != 7)
        fail(field, QStringLiteral("a colour written #RRGGBB"));
    return colour;
}

// Stops at the first unknown field and lists the known ones in the message. It looks at this
// object's own keys, not at those of nested objects.
void RecordReader::rejectUnknownFields(const QStringList& known) const {
    for (auto field = object_.begin(); field != object_.end(); ++field) {
        if (!known.contains(field.key()))
            fail(field.key(), QStringLiteral("no other fields than ") + known.join(", "));
    }
}

}  // namespace cuaderno
