#pragma once

#include "app/widget_pool.h"
#include "engine/stage.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QStaticText>

#include <functional>
#include <memory>
#include <unordered_map>

class QGraphicsSvgItem;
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

// The painted part of a display object: its card or button face and its text, always
// as plain text, whatever the text holds.
class ObjectItem : public QGraphicsItem {
  public:
    ObjectItem();
    void setAppearance(const Appearance& appearance);
    const Appearance& appearance() const { return appearance_; }
    const QString& text() const { return appearance_.text; }

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

  private:
    void layOut();

    Appearance appearance_;
    QStaticText staticText_;
    QFont font_;
    QPointF textOrigin_;
    QRectF bounds_;
    qreal radius_ = 0;
    qreal edgeWidth_ = 0;
    int shadow_ = 0;
};

// The course's SVG pictures by media name, each file read once and shared by every item
// that shows it. A name without a picture shows nothing.
class PictureLibrary {
  public:
    PictureLibrary();
    ~PictureLibrary();
    QSvgRenderer* renderer(const QString& name);
    // An item that draws the picture, cached in device pixels; reused once handed back.
    QGraphicsSvgItem* take(const QString& name, QGraphicsScene& scene);
    void giveBack(const QString& name, QGraphicsSvgItem* item);

  private:
    QHash<QString, QSvgRenderer*> renderers_;  // null for a name that has no file
    QMultiHash<QString, QGraphicsSvgItem*> idle_;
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

    // What the view shows for an object, for tests and measurements; null when nothing.
    const ObjectItem* itemOf(ObjectId id) const;
    QWidget* widgetOf(ObjectId id) const;
    QGraphicsSvgItem* pictureOf(ObjectId id) const;

  private:
    struct Shown;
    void show(Shown& shown, const DisplayObject& object, qreal z);
    void showControl(Shown& shown, const DisplayObject& object);
    void showPicture(Shown& shown, const DisplayObject& object, qreal z);
    void hide(Shown& shown);
    void forget(Shown& shown);
    ObjectItem* takeItem();

    QGraphicsScene& scene_;
    WidgetPool& pool_;
    PictureLibrary pictures_;
    std::unordered_map<ObjectId, std::unique_ptr<Shown>> shown_;
    std::vector<ObjectItem*> idleItems_;
    std::vector<ObjectId> order_;
    quint64 generation_ = 0;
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

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void fitPage();
};

}  // namespace cuaderno
