#include "content/record_reader.h"

namespace cuaderno {

QJsonValue RecordReader::required(const QString& field) const {
    if (!object_.contains(field))
        fail(field, QStringLiteral("a value (the field is missing)"));
    return object_.value(field);
}

QString RecordReader::text(const QString& field) const {
    const QJsonValue value = required(field);
    if (!value.isString())
        fail(field, QStringLiteral("a text"));
    return value.toString();
}

QString RecordReader::text(const QString& field, const QString& fallback) const {
    return has(field) ? text(field) : fallback;
}

int RecordReader::integer(const QString& field) const {
    const QJsonValue value = required(field);
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != int(number))
        fail(field, QStringLiteral("a whole number"));
    return int(number);
}

int RecordReader::integer(const QString& field, int fallback) const {
    return has(field) ? integer(field) : fallback;
}

int RecordReader::amount(const QString& field) const {
    const int value = integer(field);
    if (value < 0)
        fail(field, QStringLiteral("a whole number of 0 or more"));
    return value;
}

double RecordReader::number(const QString& field, double fallback) const {
    if (!has(field))
        return fallback;
    const QJsonValue value = object_.value(field);
    if (!value.isDouble())
        fail(field, QStringLiteral("a number"));
    return value.toDouble();
}

bool RecordReader::flag(const QString& field, bool fallback) const {
    if (!has(field))
        return fallback;
    const QJsonValue value = object_.value(field);
    if (!value.isBool())
        fail(field, QStringLiteral("true or false"));
    return value.toBool();
}

QStringList RecordReader::texts(const QString& field, std::optional<int> count) const {
    const QJsonValue value = required(field);
    if (!value.isArray())
        fail(field, QStringLiteral("a list of texts"));
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            fail(field, QStringLiteral("a list of texts"));
        out << item.toString();
    }
    if (count && out.size() != *count)
        fail(field, QStringLiteral("%1 texts").arg(*count));
    return out;
}

std::vector<int> RecordReader::integers(const QString& field) const {
    std::vector<int> out;
    for (const QJsonValue& item : array(field)) {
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

RecordReader RecordReader::element(const QJsonArray& array, int index, const QString& field) const {
    const QString path = QStringLiteral("%1[%2]").arg(field).arg(index);
    if (!array.at(index).isObject())
        fail(path, QStringLiteral("an object"));
    return RecordReader(array.at(index).toObject(), file_, where(path));
}

Colour RecordReader::colour(const QString& field, Colour fallback) const {
    if (!has(field))
        return fallback;
    const QString name = text(field);
    bool ok = false;
    const Colour colour = name.mid(1).toUInt(&ok, 16);
    if (!ok || !name.startsWith('#') || name.size() != 7)
        fail(field, QStringLiteral("a colour written #RRGGBB"));
    return colour;
}

void RecordReader::rejectUnknownFields(const QStringList& known) const {
    for (auto field = object_.begin(); field != object_.end(); ++field) {
        if (!known.contains(field.key()))
            fail(field.key(), QStringLiteral("no other fields than ") + known.join(", "));
    }
}

}  // namespace cuaderno
