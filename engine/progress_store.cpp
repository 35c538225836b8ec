/*
 * Turns a stored value into text according to its kind. Quotes tell the text "0" from the number
 * 0, and 17 significant digits keep different doubles apart.
 */
#include "progress_store.h"

namespace cuaderno {

QString describe(const StoreValue& value) {
    struct Visitor {
        QString operator()(const QString& text) const {
            return QLatin1Char('"') + text + QLatin1Char('"');
        }
        QString operator()(bool flag) const {
            return flag ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(double number) const { return QString::number(number, 'g', 17); }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace cuaderno
