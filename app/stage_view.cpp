#include "app/stage_view.h"

#include "app/course_style.h"
#include "engine/characters.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace cuaderno {

namespace {

constexpr int kNoLimit = 32767;     // QLineEdit's own "no limit"
constexpr qreal kBurstReach = 0.9;  // how far the feedback burst reaches past its clip

bool isLetterCell(const DisplayObject& o) {
    return o.look.style == QLatin1String("letterCell");
}

bool isControl(const DisplayObject& o) {
    return (o.kind == ObjectKind::Text && o.editable) || o.kind == ObjectKind::Chooser ||
           o.kind == ObjectKind::PushButton || o.kind == ObjectKind::RadioButton;
}

ControlKind controlKind(const DisplayObject& o) {
    switch (o.kind) {
        case ObjectKind::Chooser:
            return ControlKind::Chooser;
        case ObjectKind::PushButton:
            return ControlKind::PushButton;
        case ObjectKind::RadioButton:
            return ControlKind::RadioButton;
        default:
            return ControlKind::LineEdit;
    }
}

Appearance appearanceOf(const DisplayObject& o, bool hasPicture) {
    // A plain button still has to look like something to press.
    const QString& style = o.kind == ObjectKind::Button && o.look.style.isEmpty() && !hasPicture
                               ? kButtonLook
                               : o.look.style;
    const LookStyle& look = lookStyle(style);
    Appearance a;
    a.kind = o.kind;
    a.size = o.rect.size();
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Button)
        a.text = o.text;
    a.style = style;
    a.ink = inkOf(o, look);
    a.fill = o.background ? toColor(o.backgroundColor) : look.fill;
    a.edge = o.border ? toColor(o.borderColor) : look.edge;
    a.fontSize = o.look.fontSize;
    a.bold = o.look.bold || look.boldText;
    a.align = o.kind == ObjectKind::Button ? TextAlign::Center : o.look.align;
    a.multiline = o.multiline;
    a.hasPicture = hasPicture;
    if (o.kind == ObjectKind::Clip && look.burst && o.playing)
        a.burst = qreal(o.frame - 1) / (o.frameCount - 1);
    return a;
}

// The grip's dots, sized to the tile, and the room they take before the text.
qreal gripDot(QSizeF box) {
    return std::clamp(box.height() / 13, 1.6, 2.8);
}
qreal gripRoom(QSizeF box) {
    return gripDot(box) * 6;
}

TextLayouts::Key textKeyOf(const Appearance& a, const QTransform& scale) {
    const LookStyle& look = lookStyle(a.style);
    return {a.text,
            a.fontSize,
            a.bold,
            look.heading,
            a.multiline,
            a.align,
            a.size.width() - 2 * look.inset,
            scale};
}

bool paintsAnything(const Appearance& a) {
    return !a.text.isEmpty() || a.burst > 0 ||
           (!a.hasPicture && (a.fill.isValid() || a.edge.isValid()));
}

}  // namespace

// ---- ObjectItem

QPixmap CardDrawings::drawing(const CardLook& look, qreal scale, qreal ratio, QSize pixels,
                              const std::function<void(QPainter*)>& draw) {
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
        return k.look == look && k.scale == scale && k.pixmap.size() == pixels &&
               k.pixmap.devicePixelRatio() == ratio;
    });
    if (it != kept_.end()) {
        kept_.splice(kept_.begin(), kept_, it);
        return it->pixmap;
    }
    // A little more than the largest card, the unit menu's summary.
    const qint64 budget = qint64(0.6 * Stage::kWidth * Stage::kHeight * scale * scale * 4);
    const qint64 needed = qint64(pixels.width()) * pixels.height() * 4;
    while (!kept_.empty() && bytes_ + needed > budget) {
        bytes_ -= qint64(kept_.back().pixmap.width()) * kept_.back().pixmap.height() * 4;
        kept_.pop_back();
    }
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    kept_.push_front({look, scale, pixmap});
    bytes_ += needed;
    return pixmap;
}

ObjectItem::ObjectItem(CardDrawings& cards, TextLayouts& texts) : cards_(cards), texts_(texts) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void ObjectItem::setAppearance(const Appearance& appearance) {
    if (appearance == appearance_)
        return;
    appearance_ = appearance;
    layOut();
    update();
}

void ObjectItem::layOut() {
    const Appearance& a = appearance_;
    const LookStyle& look = lookStyle(a.style);
    const QRectF box(QPointF(0, 0), a.size);
    radius_ = std::min({look.radius, box.width() / 2, box.height() / 2});
    edgeWidth_ = a.edge.isValid() ? std::max<qreal>(look.edgeWidth, 1) : 0;
    shadow_ = !a.hasPicture && a.fill.isValid() ? look.shadow : 0;
    QRectF bounds = box;
    if (look.burst) {
        const qreal reach = std::max(box.width(), box.height()) * kBurstReach;
        bounds = bounds.adjusted(-reach, -reach, reach, reach);
    }
    if (shadow_ > 0)
        bounds = bounds.adjusted(-shadow_, -shadow_, shadow_, 1.5 * shadow_);
    cardBounds_ = shadow_ > 0 ? box.adjusted(-shadow_, -shadow_, shadow_, 1.5 * shadow_) : QRectF();
    cardLook_ = CardLook{a.size, a.style, a.fill, a.edge, a.hasPicture};

    if (!a.text.isEmpty()) {
        const qreal inset = look.inset;
        TextLayouts::Laid laid = texts_.laidOut(textKeyOf(a, texts_.scale()));
        font_ = std::move(laid.font);
        shownText_ = std::move(laid.shownText);
        staticText_ = std::move(laid.staticText);
        const QSizeF extent = staticText_.size();
        if (a.multiline) {
            textOrigin_ = QPointF(inset, inset);
        } else {
            const qreal grip = look.grip ? gripRoom(box.size()) : 0;
            qreal x = inset + grip;
            if (a.align == TextAlign::Center)
                x = grip + (box.width() - grip - extent.width()) / 2;
            if (a.align == TextAlign::Right)
                x = box.width() - inset - extent.width();
            textOrigin_ = QPointF(x, (box.height() - extent.height()) / 2);
        }
        bounds = bounds.united(QRectF(textOrigin_, extent).adjusted(-2, -2, 2, 2));
    }
    if (bounds != bounds_) {
        prepareGeometryChange();
        bounds_ = bounds;
    }
}

QRectF ObjectItem::textRect() const {
    return appearance_.text.isEmpty() ? QRectF() : QRectF(textOrigin_, staticText_.size());
}

void ObjectItem::paintCard(QPainter* painter) const {
    const Appearance& a = appearance_;
    const QRectF box(QPointF(0, 0), a.size);
    painter->setRenderHint(QPainter::Antialiasing);
    if (!a.hasPicture && (a.fill.isValid() || a.edge.isValid())) {
        if (shadow_ > 0) {
            // Two faint layers read as one soft shadow, at a fraction of a blur's cost.
            painter->setPen(Qt::NoPen);
            QColor shade = palette::kShadow;
            shade.setAlpha(14);
            painter->setBrush(shade);
            for (qreal spread : {shadow_ * 0.5, qreal(shadow_)}) {
                const QRectF r = box.adjusted(-spread / 3, spread / 4, spread / 3, spread);
                painter->drawRoundedRect(r, radius_ + spread / 3, radius_ + spread / 3);
            }
        }
        QPen edge = edgeWidth_ > 0 ? QPen(a.edge, edgeWidth_) : QPen(Qt::NoPen);
        if (lookStyle(a.style).dashed)
            edge.setDashPattern({3, 2});
        painter->setPen(edge);
        painter->setBrush(a.fill.isValid() ? QBrush(a.fill) : QBrush(Qt::NoBrush));
        const qreal half = edgeWidth_ / 2;
        painter->drawRoundedRect(box.adjusted(half, half, -half, -half), radius_, radius_);
    }
}

void ObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const Appearance& a = appearance_;
    const QRectF box(QPointF(0, 0), a.size);
    const QTransform device = painter->deviceTransform();
    if (shadow_ > 0 && device.type() <= QTransform::TxScale && device.m11() == device.m22()) {
        // A card with a shadow is a handful of large antialiased fills: drawn once at the
        // scale it is shown at, then copied, whatever text comes on it.
        const qreal ratio = painter->device()->devicePixelRatioF();
        const qreal scale = device.m11();
        const QPixmap card = cards_.drawing(cardLook_, scale, ratio,
                                            (cardBounds_.size() * scale).toSize() + QSize(2, 2),
                                            [this, scale](QPainter* cardPainter) {
                                                cardPainter->scale(scale, scale);
                                                cardPainter->translate(-cardBounds_.topLeft());
                                                paintCard(cardPainter);
                                            });
        painter->save();
        painter->setWorldTransform(QTransform());
        const QPointF at = device.map(cardBounds_.topLeft()) / ratio;
        painter->drawPixmap(QPointF(std::round(at.x() * ratio), std::round(at.y() * ratio)) / ratio,
                            card);
        painter->restore();
    } else {
        paintCard(painter);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    if (a.burst > 0 && a.burst < 1) {
        // A ring of sparks that grows from the clip and fades: the verify was seen.
        const QPointF centre = box.center();
        const qreal size = std::max(box.width(), box.height());
        const qreal radius = size * (0.3 + kBurstReach * a.burst);
        QColor spark = palette::kSun;
        spark.setAlphaF(1 - a.burst);
        painter->setPen(QPen(spark, size * 0.08 * (1 - a.burst / 2)));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(centre, radius, radius);
        painter->setPen(Qt::NoPen);
        QColor dot = palette::kTeal;
        dot.setAlphaF(1 - a.burst);
        painter->setBrush(dot);
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4 + a.burst;
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 1.15;
            painter->drawEllipse(at, size * 0.06, size * 0.06);
        }
    }
    if (!a.text.isEmpty()) {
        const QTransform scale(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0);
        if (scale != texts_.scale())
            texts_.setScale(scale);
        if (TextLayouts::drawnAsOutlines(font_, scale) && scale.type() == QTransform::TxScale &&
            scale.m11() == scale.m22()) {
            // A title's glyphs are too large for the glyph cache: drawn once, then copied,
            // laid on whole device pixels.
            const QPixmap text = texts_.drawing(textKeyOf(a, scale), a.ink);
            const QPointF corner =
                textOrigin_ - QPointF(TextLayouts::kMargin, TextLayouts::kMargin);
            const QPointF at = device.map(corner);
            painter->drawPixmap(
                corner + (QPointF(std::round(at.x()), std::round(at.y())) - at) / scale.m11(),
                text);
        } else {
            painter->setFont(font_);
            painter->setPen(a.ink);
            painter->drawStaticText(textOrigin_, staticText_);
        }
        if (lookStyle(a.style).grip)
            paintGrip(painter, a.ink);
    }
}

void ObjectItem::paintGrip(QPainter* painter, QColor ink) const {
    const QSizeF box = appearance_.size;
    const qreal dot = gripDot(box);
    // Right before the word, wherever its alignment put it.
    const qreal right = std::max(textOrigin_.x(), gripRoom(box)) - dot * 2.4;
    ink.setAlphaF(0.4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    for (int column = 0; column < 2; ++column) {
        for (int row = -1; row <= 1; ++row) {
            painter->drawEllipse(
                QPointF(right - column * dot * 2.6, box.height() / 2 + row * dot * 2.6), dot / 1.7,
                dot / 1.7);
        }
    }
}

// ---- PictureItem

PictureItem::PictureItem(PictureLibrary& library) : library_(library) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void PictureItem::setPicture(const QString& name, QSizeF size) {
    if (size != size_)
        prepareGeometryChange();
    name_ = name;
    size_ = size;
    update();
}

void PictureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QTransform world = painter->worldTransform();
    if (world.type() > QTransform::TxScale || world.m11() != world.m22()) {
        if (QSvgRenderer* renderer = library_.renderer(name_))
            renderer->render(painter, boundingRect());
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const QImage drawing = library_.drawing(name_, size_, world.m11() * ratio);
    if (drawing.isNull())
        return;
    // Laid on whole device pixels one for one, the drawing stays as sharp as the SVG.
    const QPointF corner = world.map(QPointF(0, 0)) * ratio;
    const QPointF at(std::round(corner.x()), std::round(corner.y()));
    painter->save();
    painter->resetTransform();
    painter->drawImage(QRectF(at / ratio, QSizeF(drawing.size()) / ratio), drawing,
                       QRectF(drawing.rect()));
    painter->restore();
}

// ---- PictureLibrary

namespace {

// The page shown, the three one move away and room for the small pictures.
constexpr qreal kPagesOfDrawings = 5;

// Measured against the page at the size it is drawn now, older sizes going first.
qint64 drawingBudget(qreal scale) {
    return qint64(kPagesOfDrawings * Stage::kWidth * Stage::kHeight * scale * scale * 4);
}

QString pathOf(const QString& name) {
    return QStringLiteral(":/art/") + name;
}

}  // namespace

PictureLibrary::PictureLibrary() = default;

PictureLibrary::~PictureLibrary() {
    qDeleteAll(renderers_);
}

QSvgRenderer* PictureLibrary::renderer(const QString& name) {
    auto it = renderers_.constFind(name);
    if (it != renderers_.cend())
        return *it;
    const QString path = pathOf(name);
    QSvgRenderer* renderer = nullptr;
    if (QFile::exists(path)) {
        renderer = new QSvgRenderer(path);
        if (!renderer->isValid()) {
            delete renderer;
            renderer = nullptr;
        }
    }
#ifndef NDEBUG
    if (!renderer)
        std::fprintf(stderr, "cuaderno: no picture %s\n", qPrintable(name));
#endif
    renderers_.insert(name, renderer);
    return renderer;
}

QSizeF PictureLibrary::fitted(const QString& name, QSizeF box) {
    const QSvgRenderer* picture = renderer(name);
    const QSizeF natural = picture ? QSizeF(picture->defaultSize()) : QSizeF();
    if (natural.isEmpty())
        return box;
    return natural * std::min(box.width() / natural.width(), box.height() / natural.height());
}

QImage PictureLibrary::drawing(const QString& name, QSizeF size, qreal scale) {
    QSvgRenderer* picture = renderer(name);
    if (!picture)
        return QImage();
    return drawings_.drawing(pathOf(name), (size * scale).toSize(), *picture, drawingBudget(scale));
}

void PictureLibrary::drawAhead(const QString& name, QSizeF size, qreal scale) {
    if (renderer(name))
        drawings_.drawAhead(pathOf(name), (size * scale).toSize(), drawingBudget(scale));
}

// ---- StageView

struct StageView::Shown {
    quint64 seen = 0;
    qreal z = -1;
    QRectF rect;
    ObjectItem* item = nullptr;

    PictureItem* picture = nullptr;
    QRectF pictureRect;
    // The object as its item, picture or control last showed it, while they still show it.
    std::optional<DisplayObject> last;

    PooledControl* control = nullptr;
    // What the control last showed of its object.
    QString text;
    int limit = -1;
    int fontSize = -1;  // none yet: the first show always sets the font
    bool bold = false;
    TextAlign align = TextAlign::Left;
    QColor ink;
    QStringList items;
    int currentItem = -2;
    bool checked = false;
};

StageView::StageView(QGraphicsScene& scene, WidgetPool& pool) : scene_(scene), pool_(pool) {}

StageView::~StageView() = default;

void StageView::sync(const Stage& stage) {
    ++generation_;
    // What left the stage goes first, so that the objects coming in can reuse its items.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (stage.object(it->first)) {
            ++it;
        } else {
            forget(*it->second);
            it = shown_.erase(it);
        }
    }
    order_ = stage.shownTopmostFirst();
    const qreal count = qreal(order_.size());
    covers_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        std::unique_ptr<Shown>& shown = shown_[order_[i]];
        if (!shown)
            shown = std::make_unique<Shown>();
        shown->seen = generation_;
        const DisplayObject& object = *stage.object(order_[i]);
        show(*shown, object, count - qreal(i));
        // Children come before their clip, so a clip covers only what lies under it.
        if (object.kind == ObjectKind::Clip && object.takesInput)
            covers_.push_back(object.rect);
    }
    for (auto& [id, shown] : shown_) {
        if (shown->seen != generation_)
            hide(*shown);
    }
    followLayoutWithTab(stage);
    // A proxied widget keeps what it must repaint until its own update request comes, and
    // only then marks its proxy dirty: after the frame that already drew it, which would
    // then draw it once more. Handed on now, the frame being made draws it once.
    for (QWidget* widget : dressed_)
        QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
    dressed_.clear();
}

void StageView::styleAsLetterCell(CourseLineEdit& edit, bool letterCell) {
    edit.setStyleSheet(letterCell ? letterCellSheet() : lineEditSheet());
    edit.setProperty("letterCell", letterCell);
    // A cell is narrower than a line edit's own least width; without this the proxy
    // widens it over its neighbours.
    edit.setMinimumSize(letterCell ? QSize(1, 1) : QSize(0, 0));
}

// Tab goes from field to field in the order the page lays them out (a crossword's check
// order), not in the order the pool happened to lend the widgets.
void StageView::followLayoutWithTab(const Stage& stage) {
    std::vector<QGraphicsWidget*> chain;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const DisplayObject* o = stage.object(*it);
        const Shown& shown = *shown_.at(*it);
        if (o->kind == ObjectKind::Text && o->editable && shown.control)
            chain.push_back(shown.control->proxy);
    }
    if (chain == tabChain_)
        return;
    // Tab stops short of the start of the scene's ring, which is the first widget the scene
    // was given: with pooled widgets, any field's. The page's first field is made the start.
    if (!chain.empty())
        QGraphicsWidget::setTabOrder(nullptr, chain.front());
    for (size_t i = 1; i < chain.size(); ++i)
        QGraphicsWidget::setTabOrder(chain[i - 1], chain[i]);
    tabChain_ = std::move(chain);
}

void StageView::show(Shown& shown, const DisplayObject& object, qreal z) {
    if (isControl(object)) {
        showControl(shown, object);
        QGraphicsProxyWidget* proxy = shown.control->proxy;
        // An open list belongs to its chooser's proxy, and lies above the whole page.
        const bool listOpen =
            shown.control->kind == ControlKind::Chooser && shown.control->chooser()->popupOpen();
        const qreal shownZ = listOpen ? CourseChooser::kOpenListZ : z;
        if (proxy->zValue() != shownZ)
            proxy->setZValue(shownZ);
        shown.z = z;
        // A control that an overlay covers takes no focus, no press and no typing.
        const QPointF centre = object.rect.center();
        const bool covered = std::any_of(covers_.begin(), covers_.end(),
                                         [centre](const QRectF& r) { return r.contains(centre); });
        if (proxy->isEnabled() == covered)
            proxy->setEnabled(!covered);
        proxy->show();
        return;
    }
    // Item and picture follow from the object and its place in the stack alone.
    if (shown.last && shown.z == z && *shown.last == object)
        return;
    shown.last = object;
    const bool hasPicture = showsPicture(object);
    if (hasPicture || shown.picture)
        showPicture(shown, object, z);
    const Appearance appearance = appearanceOf(object, hasPicture);
    if (!shown.item && !paintsAnything(appearance)) {
        shown.z = z;
        return;
    }
    if (!shown.item) {
        shown.item = takeItem();
        // An object that painted nothing so far (a text set later) has its place in the
        // stack still to take: without it the item would lie under the page.
        shown.z = -1;
    }
    ObjectItem* item = shown.item;
    item->setAppearance(appearance);
    if (shown.rect != object.rect)
        item->setPos(object.rect.topLeft());
    shown.rect = object.rect;
    // Text and card lie above the object's own picture.
    if (shown.z != z)
        item->setZValue(z + 0.5);
    shown.z = z;
    item->setVisible(paintsAnything(appearance));
}

void StageView::showPicture(Shown& shown, const DisplayObject& object, qreal z) {
    const QString& name = object.kind == ObjectKind::Text ? QString() : object.look.picture;
    if (name.isEmpty() || !pictures_.renderer(name)) {
        dropPicture(shown);
        return;
    }
    if (!shown.picture) {
        shown.picture = takePicture();
        shown.pictureRect = QRectF();
    }
    PictureItem* picture = shown.picture;
    if (picture->name() != name || shown.pictureRect != object.rect) {
        // Fitted whole into its rectangle and centred, never stretched out of shape.
        const QSizeF size = pictures_.fitted(name, object.rect.size());
        picture->setPicture(name, size);
        const QSizeF room = object.rect.size() - size;
        picture->setPos(object.rect.topLeft() + QPointF(room.width(), room.height()) / 2);
        shown.pictureRect = object.rect;
    }
    if (picture->zValue() != z)
        picture->setZValue(z);
    picture->show();
}

bool StageView::showsPicture(const DisplayObject& object) {
    return !object.look.picture.isEmpty() && object.kind != ObjectKind::Text &&
           pictures_.renderer(object.look.picture);
}

void StageView::layOutAhead(const DisplayObject& object) {
    if (isControl(object) || (object.kind != ObjectKind::Text && object.kind != ObjectKind::Button))
        return;
    const Appearance appearance = appearanceOf(object, showsPicture(object));
    if (appearance.text.isEmpty())
        return;
    const TextLayouts::Key key = textKeyOf(appearance, texts_.scale());
    const TextLayouts::Laid laid = texts_.laidOut(key);
    if (TextLayouts::drawnAsOutlines(laid.font, key.scale))
        texts_.drawing(key, appearance.ink);
    else
        TextLayouts::drawGlyphsAhead(laid, key.scale);
}

void StageView::drawAhead(const QString& name, QSizeF box, qreal scale) {
    if (pictures_.renderer(name))
        pictures_.drawAhead(name, pictures_.fitted(name, box), scale);
}

void StageView::drawCardAhead(const DisplayObject& object, qreal scale, qreal ratio) {
    ObjectItem item(cards_, texts_);
    item.setAppearance(appearanceOf(object, false));
    // Painted once onto a pixel at that scale: the card is drawn and kept whole.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.setDevicePixelRatio(ratio);
    QPainter painter(&pixel);
    painter.scale(scale, scale);
    item.paint(&painter, nullptr, nullptr);
}

void StageView::showControl(Shown& shown, const DisplayObject& o) {
    if (!shown.control) {
        const bool letterCell = isLetterCell(o);
        shown.control =
            pool_.acquire(controlKind(o), o.id, [letterCell](const PooledControl& control) {
                return control.kind != ControlKind::LineEdit ||
                       control.widget->property("letterCell").toBool() == letterCell;
            });
    }
    PooledControl& control = *shown.control;
    // A control shows only what its object holds, but for a radio button's check, which a
    // press may change under it and the object then puts back.
    if (shown.last && control.kind != ControlKind::RadioButton && *shown.last == o)
        return;
    shown.last = o;
    QWidget* widget = control.widget;
    dressed_.push_back(widget);
    if (shown.rect != o.rect)
        control.proxy->setGeometry(o.rect);
    shown.rect = o.rect;
    const bool bold = o.look.bold || lookStyle(o.look.style).boldText;
    if (shown.fontSize != o.look.fontSize || shown.bold != bold) {
        widget->setFont(o.look.family.isEmpty() ? courseFont(o.look.fontSize, bold)
                                                : namedFont(o.look.family, o.look.fontSize, bold));
        shown.fontSize = o.look.fontSize;
        shown.bold = bold;
    }
    const QColor ink = inkOf(o, lookStyle(o.look.style));
    if (shown.ink != ink) {
        QPalette palette = widget->palette();
        for (QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, ink);
        widget->setPalette(palette);
        shown.ink = ink;
    }
    switch (control.kind) {
        case ControlKind::LineEdit: {
            CourseLineEdit* edit = control.lineEdit();
            edit->selectOnTouch = o.maxLength == 1;
            const bool letterCell = isLetterCell(o);
            if (edit->property("letterCell").toBool() != letterCell) {
                styleAsLetterCell(*edit, letterCell);
                control.proxy->setGeometry(o.rect);
            }
            if (shown.align != o.look.align || shown.limit < 0) {
                edit->setAlignment(horizontal(o.look.align) | Qt::AlignVCenter);
                shown.align = o.look.align;
            }
            // The length limit is for typing: a longer text from the course shows whole,
            // so the limit stays lifted for as long as the text is longer.
            const int limit =
                o.maxLength > 0 ? std::max<int>(o.maxLength, characterCount(o.text)) : 0;
            if (shown.text != o.text) {
                if (edit->text() != o.text) {
                    const int caret = edit->cursorPosition();
                    edit->setCharacterLimit(limit);
                    edit->setText(o.text);
                    edit->setCursorPosition(std::min<int>(caret, o.text.size()));
                }
                shown.text = o.text;
            }
            if (shown.limit != limit) {
                edit->setCharacterLimit(limit);
                shown.limit = limit;
            }
            break;
        }
        case ControlKind::Chooser: {
            CourseChooser* chooser = control.chooser();
            if (shown.items != o.items) {
                const QSignalBlocker quiet(chooser);
                chooser->clear();
                chooser->addItems(o.items);
                shown.items = o.items;
                shown.currentItem = -2;
            }
            if (shown.currentItem != o.currentItem) {
                if (chooser->currentIndex() != o.currentItem)
                    chooser->setCurrentIndex(o.currentItem);
                shown.currentItem = o.currentItem;
            }
            break;
        }
        case ControlKind::PushButton:
            if (shown.text != o.text) {
                control.pushButton()->setText(o.text);
                shown.text = o.text;
            }
            break;
        case ControlKind::RadioButton: {
            CourseRadioButton* radio = control.radioButton();
            pool_.setGroup(control, o.group);
            if (shown.text != o.text) {
                // A label is plain text: "&" would otherwise mark a shortcut and vanish.
                radio->setText(QString(o.text).replace(QLatin1Char('&'), QLatin1String("&&")));
                shown.text = o.text;
            }
            if (radio->isChecked() != o.checked) {
                // An exclusive group refuses to uncheck its checked button.
                QButtonGroup* group = o.group.isEmpty() ? nullptr : pool_.group(o.group);
                if (group)
                    group->setExclusive(false);
                radio->setChecked(o.checked);
                if (group)
                    group->setExclusive(true);
            }
            shown.checked = o.checked;
            break;
        }
    }
}

void StageView::hide(Shown& shown) {
    shown.last.reset();
    if (shown.item)
        shown.item->hide();
    if (shown.picture)
        shown.picture->hide();
    if (shown.control)
        shown.control->proxy->hide();
}

void StageView::forget(Shown& shown) {
    if (shown.item) {
        shown.item->hide();
        idleItems_.push_back(shown.item);
    }
    dropPicture(shown);
    pool_.release(shown.control);
}

ObjectItem* StageView::takeItem() {
    if (!idleItems_.empty()) {
        ObjectItem* item = idleItems_.back();
        idleItems_.pop_back();
        return item;
    }
    auto* item = new ObjectItem(cards_, texts_);
    scene_.addItem(item);
    return item;
}

void StageView::dropPicture(Shown& shown) {
    if (!shown.picture)
        return;
    shown.picture->hide();
    idlePictures_.push_back(std::exchange(shown.picture, nullptr));
}

PictureItem* StageView::takePicture() {
    if (!idlePictures_.empty()) {
        PictureItem* picture = idlePictures_.back();
        idlePictures_.pop_back();
        return picture;
    }
    auto* picture = new PictureItem(pictures_);
    scene_.addItem(picture);
    return picture;
}

const ObjectItem* StageView::itemOf(ObjectId id) const {
    auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second->item;
}

QWidget* StageView::widgetOf(ObjectId id) const {
    auto it = shown_.find(id);
    return it == shown_.end() || !it->second->control ? nullptr : it->second->control->widget;
}

const PictureItem* StageView::pictureOf(ObjectId id) const {
    auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second->picture;
}

// ---- PageView

PageView::PageView(QGraphicsScene* scene) : QGraphicsView(scene) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing);
    setBackgroundBrush(palette::kLetterbox);
    setMinimumSize(120, 200);
    setWindowTitle(QStringLiteral("Cuaderno"));
    // drawBackground covers every pixel: a fill of the viewport first would be a whole
    // frame's fill for nothing.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// The view keeps its scroll offset in whole pixels, and its own centring rounds, which
// puts presses a pixel or two off at some sizes. It is shown exactly the viewport's area
// instead, in page units, with the page's margin rounded to a whole pixel.
void PageView::fitPage() {
    const QSizeF area = viewport()->size();
    const qreal scale = std::min(area.width() / Stage::kWidth, area.height() / Stage::kHeight);
    if (scale <= 0)
        return;
    const QPointF margin(std::round((area.width() - Stage::kWidth * scale) / 2),
                         std::round((area.height() - Stage::kHeight * scale) / 2));
    setSceneRect(QRectF(-margin / scale, area / scale));
    setTransform(QTransform::fromScale(scale, scale));
}

void PageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    fitPage();
}

void PageView::drawBackground(QPainter* painter, const QRectF& rect) {
    const QRectF paper = QRectF(0, 0, Stage::kWidth, Stage::kHeight).intersected(rect);
    // Where the page fills the window, nothing of the letterbox shows.
    if (paper != rect)
        painter->fillRect(rect, palette::kLetterbox);
    painter->fillRect(paper, palette::kPaper);
}

void PageView::closeEvent(QCloseEvent* event) {
    if (onClose && !onClose()) {
        event->ignore();
        return;
    }
    QGraphicsView::closeEvent(event);
}

void PageView::paintEvent(QPaintEvent* event) {
    QGraphicsView::paintEvent(event);
    if (onFirstFrame)
        std::exchange(onFirstFrame, nullptr)();
    if (onFrame)
        onFrame();
}

}  // namespace cuaderno
