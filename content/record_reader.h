#pragma once

#include "content/content_error.h"
#include "engine/display_object.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace cuaderno {

// Reads typed fields out of one JSON object and throws a ContentError naming the
// file and the field path when a field is missing or of the wrong shape.
class RecordReader {
  public:
    RecordReader(QJsonObject object, QString file, QString path = {})
        : object_(std::move(object)), file_(std::move(file)), path_(std::move(path)) {}

    bool has(const QString& field) const { return object_.contains(field); }
    QString text(const QString& field) const;
    QString text(const QString& field, const QString& fallback) const;
    int integer(const QString& field) const;
    int integer(const QString& field, int fallback) const;
    // A whole number of 0 or more: an amount of points, a count.
    int amount(const QString& field) const;
    double number(const QString& field, double fallback) const;
    bool flag(const QString& field, bool fallback) const;
    QStringList texts(const QString& field, std::optional<int> count = std::nullopt) const;
    std::vector<int> integers(const QString& field) const;
    QJsonArray array(const QString& field) const;
    RecordReader child(const QString& field) const;
    RecordReader element(const QJsonArray& array, int index, const QString& field) const;
    Colour colour(const QString& field, Colour fallback) const;
    // A misspelt setting would quietly read as its default, so every field must be known.
    void rejectUnknownFields(const QStringList& known) const;

    const QJsonObject& json() const { return object_; }
    const QString& file() const { return file_; }
    QString where(const QString& field) const {
        return path_.isEmpty() ? field : path_ + '.' + field;
    }
    [[noreturn]] void fail(const QString& field, const QString& expected) const {
        throw ContentError(file_, where(field), expected);
    }

  private:
    QJsonValue required(const QString& field) const;
    QString textOf(const QString& field, const QJsonValue& value) const;
    int integerOf(const QString& field, const QJsonValue& value) const;

    QJsonObject object_;
    QString file_;
    QString path_;
};

}  // namespace cuaderno
