#include "app/text_layouts.h"

#include "app/course_style.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace cuaderno {

namespace {

constexpr qreal kSmallestTextScale = 0.75;  // a line too long for its box shrinks no further

// A line longer than its room (a long name, say) is set smaller, down to a size that
// still reads well, and what is still too long ends in an ellipsis: it never runs over
// its neighbours. The object keeps its whole text.
void fitOnOneLine(TextLayouts::Laid& laid, qreal room) {
    if (room <= 0)
        return;
    const qreal width = QFontMetricsF(laid.font).horizontalAdvance(laid.shownText);
    if (width <= room)
        return;
    const int size = laid.font.pixelSize();
    const int smaller = int(std::floor(size * std::max(kSmallestTextScale, room / width)));
    laid.font.setPixelSize(std::max(1, smaller));
    const QFontMetricsF metrics(laid.font);
    if (metrics.horizontalAdvance(laid.shownText) > room)
        laid.shownText = metrics.elidedText(laid.shownText, Qt::ElideRight, room);
}

}  // namespace

Qt::Alignment horizontal(TextAlign align) {
    switch (align) {
        case TextAlign::Center:
            return Qt::AlignHCenter;
        case TextAlign::Right:
            return Qt::AlignRight;
        case TextAlign::Left:
            break;
    }
    return Qt::AlignLeft;
}

size_t qHash(const TextLayouts::Key& key, size_t seed) {
    return qHashMulti(seed, key.text, key.fontSize, key.bold, key.heading, key.multiline,
                      int(key.align), key.room, key.scale.m11(), key.scale.m22());
}

TextLayouts::Laid TextLayouts::laidOut(const Key& key) {
    if (const Laid* kept = kept_.object(key))
        return *kept;
    auto laid = std::make_unique<Laid>();
    laid->font = courseFont(key.fontSize, key.bold, key.heading);
    laid->staticText.setTextFormat(Qt::PlainText);  // learners' text is never markup
    // Plain static text breaks lines only at the Unicode line separator.
    laid->shownText = QString(key.text).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option(horizontal(key.align));
    if (key.multiline) {
        option.setWrapMode(QTextOption::WordWrap);
        laid->staticText.setTextWidth(std::max<qreal>(1, key.room));
    } else {
        fitOnOneLine(*laid, key.room);
        option.setWrapMode(QTextOption::NoWrap);
        laid->staticText.setTextWidth(-1);
    }
    laid->staticText.setText(laid->shownText);
    laid->staticText.setTextOption(option);
    laid->staticText.prepare(key.scale, laid->font);
    const Laid result = *laid;
    kept_.insert(key, laid.release());
    return result;
}

}  // namespace cuaderno
