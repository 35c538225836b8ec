#pragma once

#include "engine/display_object.h"

#include <QCache>
#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <QTransform>

#include <list>

namespace cuaderno {

Qt::Alignment horizontal(TextAlign align);

// Texts laid out as the view paints them, kept for whatever shows the same text again: a
// page's texts come back at every visit, and those of the pages around the one shown are
// laid out ahead, in idle time. Layout is most of what a new page costs before its paint.
class TextLayouts {
  public:
    // What a text's layout depends on.
    struct Key {
        QString text;
        int fontSize = 0;
        bool bold = false;
        bool heading = false;
        bool multiline = false;
        TextAlign align = TextAlign::Left;
        qreal room = 0;  // the width the text has, inside its box's inset
        QTransform scale;
        bool operator==(const Key&) const = default;
    };
    // A laid out text: the font it is set in (smaller for a line too long for its room)
    // and what of it is shown, prepared for painting at the key's scale.
    struct Laid {
        QFont font;
        QString shownText;
        QStaticText staticText;
    };

    // Laid out now, unless it is kept.
    Laid laidOut(const Key& key);
    // Whether the text is set too large for the painter's cache of glyphs, which then
    // fills every glyph's outline at every paint.
    static bool drawnAsOutlines(const QFont& font, const QTransform& scale);
    // Paints the text's glyphs once at the key's scale, out of sight: the painter keeps
    // the glyphs it has drawn for every later paint, so a page's first paint finds them.
    static void drawGlyphsAhead(const Laid& laid, const QTransform& scale);
    // Such a text drawn once in `ink` at the key's scale, with a margin of kMargin units
    // around its layout, kept for its next paints; the most recently used are kept.
    QPixmap drawing(const Key& key, QColor ink);
    static constexpr qreal kMargin = 2;
    // The view's scale as the last paint found it: new texts are laid out at it, so that
    // their first paint does not lay them out again.
    const QTransform& scale() const { return scale_; }
    void setScale(const QTransform& scale) { scale_ = scale; }

  private:
    struct Drawing {
        Key key;
        QRgb ink;
        QPixmap pixmap;
    };
    QCache<Key, Laid> kept_{kKeptTexts};
    std::list<Drawing> drawings_;  // the most recently used first
    QTransform scale_;
    static constexpr int kKeptTexts = 500;  // the pages one move away, about
};

size_t qHash(const TextLayouts::Key& key, size_t seed = 0);

}  // namespace cuaderno
