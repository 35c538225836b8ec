/*
 * Lists the font families, then measures an accented sample in regular and bold, discarding the
 * results.
 */
#include "app/fonts_ahead.h"

#include "app/course_style.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace cuaderno {

void prepareFontsAhead() {
    QFontDatabase::families();
    for (const bool bold : {false, true})
        QFontMetricsF(courseFont(18, bold)).horizontalAdvance(QStringLiteral("Aá"));
}

}  // namespace cuaderno
