#include "app/text_layouts.h"

#include "app/course_style.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace cuaderno {

namespace {

constexpr qreal kSmallestTextScale = 0.75;  // a line too long for its box shrinks no further
// The raster painter caches glyphs up to this size in device pixels, and fills the outline
// of any larger one.
constexpr qreal kLargestCachedGlyph = 64;
constexpr size_t kKeptDrawings = 2;  // the titles of the next page or two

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

bool TextLayouts::drawnAsOutlines(const QFont& font, const QTransform& scale) {
    return font.pixelSize() * std::sqrt(std::abs(scale.determinant())) >= kLargestCachedGlyph;
}

void TextLayouts::drawGlyphsAhead(const Laid& laid, const QTransform& scale) {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pixel);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setTransform(scale);
    painter.setFont(laid.font);
    painter.drawStaticText(QPointF(0, 0), laid.staticText);
}

QPixmap TextLayouts::drawing(const Key& key, QColor ink) {
    auto it = std::find_if(drawings_.begin(), drawings_.end(),
                           [&](const Drawing& d) { return d.ink == ink.rgba() && d.key == key; });
    if (it != drawings_.end()) {
        drawings_.splice(drawings_.begin(), drawings_, it);
        return it->pixmap;
    }
    if (drawings_.size() >= kKeptDrawings)
        drawings_.pop_back();
    const Laid laid = laidOut(key);
    const qreal scale = key.scale.m11();
    const QSizeF area = laid.staticText.size() + QSizeF(2 * kMargin, 2 * kMargin);
    QPixmap pixmap((area * scale).toSize() + QSize(1, 1));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setFont(laid.font);
    painter.setPen(ink);
    painter.drawStaticText(QPointF(kMargin, kMargin), laid.staticText);
    painter.end();
    pixmap.setDevicePixelRatio(scale);
    drawings_.push_front({key, ink.rgba(), pixmap});
    return pixmap;
}

}  // namespace cuaderno
