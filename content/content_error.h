#pragma once

#include <QString>

#include <stdexcept>

namespace cuaderno {

// A content file that does not have the shape the course needs. Start-up stops with
// this message: the file, the field and what was expected there.
class ContentError : public std::runtime_error {
  public:
    ContentError(const QString& file, const QString& field, const QString& expected)
        : std::runtime_error(
              QStringLiteral("%1: %2: expected %3").arg(file, field, expected).toStdString()) {}
};

}  // namespace cuaderno
