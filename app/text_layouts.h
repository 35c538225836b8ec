#pragma once

#include "engine/display_object.h"

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QTransform>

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
    // The view's scale as the last paint found it: new texts are laid out at it, so that
    // their first paint does not lay them out again.
    const QTransform& scale() const { return scale_; }
    void setScale(const QTransform& scale) { scale_ = scale; }

  private:
    QCache<Key, Laid> kept_{kKeptTexts};
    QTransform scale_;
    static constexpr int kKeptTexts = 1500;  // a unit's pages, about
};

size_t qHash(const TextLayouts::Key& key, size_t seed = 0);

}  // namespace cuaderno
