/*
 * Turns the view's mouse events into page positions and passes them to a sink, with swipes
 * recognised on the way. The input object filters events and decides whether a press goes on to
 * the widget below; the router keeps the state of the one press under way, so that each press it
 * accepts is followed by at most one pointerUp, from a release or an abandon.
 */
#include "app/pointer_input.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>

namespace cuaderno {

bool actsAtPress(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Button:
        case ObjectKind::Chooser:
        case ObjectKind::PushButton:
        case ObjectKind::RadioButton:
            return true;
        case ObjectKind::Text:
        case ObjectKind::Clip:
        case ObjectKind::Picture:
            break;
    }
    return false;
}

void PointerRouter::press(QPointF at, quint64 timeMs, bool maySwipe) {
    if (pressed_)
        return;  // a second button, or a double-click inside one press
    pressed_ = true;
    last_ = at;
    sink_.pointerDown(at);
    if (maySwipe)
        swipe_.press(at, timeMs);
    else
        swipe_.cancel();
}

// Moves without a press still reach the sink, but only a press under way can become a swipe.
void PointerRouter::move(QPointF at, quint64 timeMs) {
    last_ = at;
    sink_.pointerMove(at);
    if (!pressed_)
        return;
    if (const int direction = swipe_.move(at, timeMs))
        sink_.swipe(direction);
}

void PointerRouter::release(QPointF at, quint64 timeMs) {
    if (!pressed_)
        return;
    last_ = at;
    // A swipe completed by the release is reported before the pointerUp that ends the press.
    if (const int direction = swipe_.release(at, timeMs))
        sink_.swipe(direction);
    pressed_ = false;
    sink_.pointerUp(at);
}

void PointerRouter::abandon() {
    if (!pressed_)
        return;
    swipe_.cancel();
    // Cleared before the sink is told, so a further abandon or release made from there does
    // nothing.
    pressed_ = false;
    sink_.pointerUp(last_);
}

PointerInput::PointerInput(QGraphicsView& view, PointerSink& sink, std::function<bool()> popupOpen,
                           std::function<bool(QPointF)> reachesControl,
                           std::function<bool(QPointF)> maySwipe)
    : QObject(&view),
      view_(view),
      router_(sink),
      popupOpen_(std::move(popupOpen)),
      reachesControl_(std::move(reachesControl)),
      maySwipe_(std::move(maySwipe)) {
    // Mouse events arrive at the viewport, while hiding and window deactivation are watched on the
    // view itself.
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            abandonPress();
    });
}

QPointF PointerInput::toPage(QPointF viewportPosition) const {
    // Undoes scroll and zoom: at a scale of 2 with an offset of 10, viewport x 50 is page x 20.
    return view_.viewportTransform().inverted().map(viewportPosition);
}

bool PointerInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &view_) {
        if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide)
            abandonPress();
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double-click in place of the second press, so it counts as a press here;
        // otherwise the second of two quick clicks would be lost.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || popupOpen_())
                break;
            // Text still being composed belongs to the field it was typed in, before the
            // press can move the focus or change the page.
            QGuiApplication::inputMethod()->commit();
            const QPointF at = toPage(mouse->position());
            // Both asked before the press, which may change the page under the pointer.
            const bool toControl = reachesControl_(at);
            router_.press(at, mouse->timestamp(), maySwipe_(at));
            // Leaving the switch returns false, so the control under the pointer also receives the
            // press.
            if (toControl)
                break;
            // The press is consumed here, so the scene never sees it and cannot take the focus
            // from a field by itself.
            if (QGraphicsScene* scene = view_.scene())
                scene->setFocusItem(nullptr);
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press that began before the popup opened is still followed, while plain hovering
            // is left to the popup.
            if (popupOpen_() && !router_.pressed())
                break;
            router_.move(toPage(mouse->position()), mouse->timestamp());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // Needs no popup check, since the router ignores a release without a press.
            router_.release(toPage(mouse->position()), mouse->timestamp());
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace cuaderno
