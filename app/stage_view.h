#pragma once

#include "app/picture_drawings.h"
#include "app/text_layouts.h"
#include "app/widget_pool.h"
#include "engine/stage.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPixmap>
#include <QStaticText>

#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

class QSvgRenderer;

namespace cuaderno {

// What one display object looks like, as far as its painted item is concerned.
struct Appearance {
    ObjectKind kind = ObjectKind::Picture;
    QSizeF size;
    QString text;
    QString style;
    QColor ink;
    QColor fill;
    QColor edge;
    int fontSize = 0;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    bool multiline = false;
    bool hasPicture = false;  // the picture stands in for the look's card
    // How far a playing feedback clip has run, 0 at rest to 1 on its last frame.
    qreal burst = 0;
    bool operator==(const Appearance&) const = default;
};

// What a card's drawing depends on.
struct CardLook {
    QSizeF size;
    QString style;
    QColor fill;
    QColor edge;
    bool hasPicture = false;
    bool operator==(const CardLook&) const = default;
};

// Cards with a shadow, each a handful of large antialiased fills, drawn once at the scale
// they are shown at and shared by every item that shows the same card; the most recently
// used are kept, a little more than the largest.
class CardDrawings {
  public:
    // The card `pixels` large at `scale` device pixels a page unit, drawn by `draw` when
    // it is not kept.
    QPixmap drawing(const CardLook& look, qreal scale, qreal ratio, QSize pixels,
                    const std::function<void(QPainter*)>& draw);

  private:
    struct Kept {
        CardLook look;
        qreal scale;
        QPixmap pixmap;
    };
    std::list<Kept> kept_;  // the most recently used first
    qint64 bytes_ = 0;
};

// The painted part of a display object: its card or button face and its text, always
// as plain text, whatever the text holds.
class ObjectItem : public QGraphicsItem {
  public:
    // The cards and the text layouts are shared by all the items of a view.
    ObjectItem(CardDrawings& cards, TextLayouts& texts);
    void setAppearance(const Appearance& appearance);
    const Appearance& appearance() const { return appearance_; }
    const QString& text() const { return appearance_.text; }
    // What is painted of the text, and where, in the item's coordinates.
    const QString& shownText() const { return shownText_; }
    QRectF textRect() const;
    int shownFontSize() const { return font_.pixelSize(); }

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

  private:
    void layOut();
    void paintGrip(QPainter* painter, QColor ink) const;
    void paintCard(QPainter* painter) const;

    Appearance appearance_;
    QString shownText_;
    QStaticText staticText_;
    QFont font_;
    QPointF textOrigin_;
    QRectF bounds_;
    qreal radius_ = 0;
    qreal edgeWidth_ = 0;
    int shadow_ = 0;
    // A card with a shadow comes from the shared drawings, so that a new text on it does
    // not fill it again.
    CardDrawings& cards_;
    TextLayouts& texts_;
    CardLook cardLook_;
    QRectF cardBounds_;
};

class PictureLibrary;

// A picture fitted into its object's rectangle, painted from the library's drawing of it
// at the size it takes on screen.
class PictureItem : public QGraphicsItem {
  public:
    explicit PictureItem(PictureLibrary& library);
    void setPicture(const QString& name, QSizeF size);
    const QString& name() const { return name_; }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), size_); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

  private:
    PictureLibrary& library_;
    QString name_;
    QSizeF size_;
};

// The course's SVG pictures by media name, each file read once, and each drawn once per
// size in device pixels for every item that shows it. A name without a picture shows
// nothing.
class PictureLibrary {
  public:
    PictureLibrary();
    ~PictureLibrary();
    QSvgRenderer* renderer(const QString& name);
    // The picture's own shape, fitted whole into `box`.
    QSizeF fitted(const QString& name, QSizeF box);
    // The picture `size` page units large at `scale` device pixels a unit. Drawings are
    // kept for as long as there is room for the pages around the one shown.
    QImage drawing(const QString& name, QSizeF size, qreal scale);
    // Has the drawing made off the GUI thread, ahead of the page that shows it.
    void drawAhead(const QString& name, QSizeF size, qreal scale);
    PictureDrawings& drawings() { return drawings_; }
    const PictureDrawings& drawings() const { return drawings_; }

  private:
    QHash<QString, QSvgRenderer*> renderers_;  // null for a name that has no file
    PictureDrawings drawings_;
};

// Mirrors the stage into the scene. Each sync compares every shown object with what was
// last shown for it and changes only what differs; the stage stays the one truth.
class StageView {
  public:
    StageView(QGraphicsScene& scene, WidgetPool& pool);
    ~StageView();

    void sync(const Stage& stage);
    // Reads and parses a picture ahead of the first page that shows it.
    void preparePicture(const QString& name) { pictures_.renderer(name); }
    // Draws a picture as an object `box` large would show it at `scale`, ahead of the page,
    // off the GUI thread.
    void drawAhead(const QString& name, QSizeF box, qreal scale);
    // A new set of drawings ahead begins; those not yet begun are not wanted any more.
    void beginDrawingAhead() { pictures_.drawings().beginAhead(); }
    // Whether every drawing asked for ahead has arrived.
    bool drawnAhead() const { return pictures_.drawings().settled(); }
    // Lays out an object's text as its page would show it, ahead of the page, and draws
    // its glyphs (or the whole text, a title too large for the glyph cache).
    void layOutAhead(const DisplayObject& object);
    // Draws the card of an object with a shadow as a view scaled by `scale`, on pixels of
    // `ratio`, would show it, ahead of its page.
    void drawCardAhead(const DisplayObject& object, qreal scale, qreal ratio);

    // What the view shows for an object, for tests and measurements; null when nothing.
    const ObjectItem* itemOf(ObjectId id) const;
    QWidget* widgetOf(ObjectId id) const;
    const PictureItem* pictureOf(ObjectId id) const;
    // A line edit dressed as a crossword's one-letter cell, or back as an answer box; the
    // warm-up dresses the fields that only a crossword needs ahead of its first visit.
    static void styleAsLetterCell(CourseLineEdit& edit, bool letterCell = true);

  private:
    struct Shown;
    void show(Shown& shown, const DisplayObject& object, qreal z);
    void showControl(Shown& shown, const DisplayObject& object);
    void showPicture(Shown& shown, const DisplayObject& object, qreal z);
    bool showsPicture(const DisplayObject& object);
    void hide(Shown& shown);
    void forget(Shown& shown);
    ObjectItem* takeItem();
    PictureItem* takePicture();
    void dropPicture(Shown& shown);
    void followLayoutWithTab(const Stage& stage);

    QGraphicsScene& scene_;
    WidgetPool& pool_;
    PictureLibrary pictures_;
    CardDrawings cards_;
    TextLayouts texts_;
    std::unordered_map<ObjectId, std::unique_ptr<Shown>> shown_;
    std::vector<ObjectItem*> idleItems_;
    std::vector<PictureItem*> idlePictures_;
    std::vector<ObjectId> order_;
    std::vector<QRectF> covers_;  // shown overlays and panels above the object being shown
    quint64 generation_ = 0;
    std::vector<QGraphicsWidget*> tabChain_;
    std::vector<QWidget*> dressed_;  // controls that this sync changed
};

// The window: the page scaled to fit by hand, at exactly min(w/480, h/800), centred on a
// calm dark ground.
class PageView : public QGraphicsView {
  public:
    explicit PageView(QGraphicsScene* scene);

    // Asked before the window closes; true lets it close.
    std::function<bool()> onClose;
    // Called once, after the first frame is painted.
    std::function<void()> onFirstFrame;
    // Called after every frame.
    std::function<void()> onFrame;
    // Device pixels to a page unit, as the page is shown now.
    qreal deviceScale() const { return transform().m11() * devicePixelRatioF(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void fitPage();
};

}  // namespace cuaderno
