#pragma once

#include "engine/display_object.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class QButtonGroup;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QLineEdit;
class QPushButton;

namespace cuaderno {

enum class ControlKind { LineEdit, Chooser, PushButton, RadioButton };

// A chooser whose list opens inside the page, never past its edges, and that says when
// its list is open.
class CourseChooser : public QComboBox {
  public:
    // Where the chooser lies while its list is open: above everything on the page.
    static constexpr qreal kOpenListZ = 1e6;

    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;
    bool popupOpen() const { return popupOpen_; }
    std::function<void()> onPopupShown;
    QRectF page;  // scene rectangle the list must stay in

  protected:
    // With an arrow that says the chooser opens.
    void paintEvent(QPaintEvent* event) override;

  private:
    bool popupOpen_ = false;
};

// The faces of empty answer boxes that have no focus, each drawn once by the style for
// every box of its size, dress and state at the scale it is shown at, then copied: a
// crossword shows dozens of the same face, and a rounded style-sheet frame is costly to
// draw. The most recently used are kept.
class LineEditFaces {
  public:
    struct Look {
        QSize size;
        qreal scale = 0;  // device pixels to a unit of the box
        QString sheet;
        int state = 0;
        QRgb ground = 0;
        bool operator==(const Look&) const = default;
    };
    // The face of `look`, drawn by `draw` onto a painter scaled to it when not kept; its
    // pixel ratio is the scale, so that it is painted one for one where the box is.
    QPixmap face(const Look& look, const std::function<void(QPainter*)>& draw);

  private:
    struct Kept {
        Look look;
        QPixmap pixmap;
    };
    std::list<Kept> kept_;  // the most recently used first
};

// An answer box. One that takes a single character selects it at a touch, so that what
// the learner types next replaces it.
class CourseLineEdit : public QLineEdit {
  public:
    explicit CourseLineEdit(LineEditFaces* faces = nullptr);
    bool selectOnTouch = false;
    // The page's layout alone sizes a box: Qt's own least width, made for a few letters,
    // would stretch a one-letter box past its place.
    QSize minimumSizeHint() const override { return {0, 0}; }
    // At most this many whole characters may be typed; 0 for no limit. Unlike
    // setMaxLength, which counts UTF-16 units, this never keeps half of an emoji.
    void setCharacterLimit(qsizetype limit);
    qsizetype characterLimit() const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool paintKeptFace();
    LineEditFaces* faces_;
};

// A radio button that takes a press anywhere on its rectangle, label included.
class CourseRadioButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

// One real widget in the scene, lent to one display object at a time.
struct PooledControl {
    ControlKind kind;
    QGraphicsProxyWidget* proxy = nullptr;
    QWidget* widget = nullptr;
    ObjectId object = kNoObject;
    QString group;  // radio buttons: the group it was put in

    CourseLineEdit* lineEdit() const;
    CourseChooser* chooser() const;
    QPushButton* pushButton() const;
    CourseRadioButton* radioButton() const;
};

// The widgets of the course, made once and reused from page to page: making a proxied
// widget costs far more than resetting one. A control handed back is hidden and reset to
// the state of a new one, so nothing of one page's use shows on the next; only its font
// and colours stay, which the next object to take it sets before it shows.
class WidgetPool {
  public:
    struct Hooks {
        std::function<void(ObjectId, const QString&)> typed;
        std::function<void(ObjectId, int)> chose;
        std::function<void()> popupShown;
    };

    WidgetPool(QGraphicsScene& scene, QRectF page, Hooks hooks);
    ~WidgetPool();
    WidgetPool(const WidgetPool&) = delete;
    WidgetPool& operator=(const WidgetPool&) = delete;

    // A free control of the kind, one that `fits` (dressed as the object wants it) if any
    // is free: dressing a widget anew costs a style sheet's polish.
    PooledControl* acquire(ControlKind kind, ObjectId object,
                           const std::function<bool(const PooledControl&)>& fits = {});
    void release(PooledControl* control);

    // Puts a radio button in the named group, or in none for an empty name.
    void setGroup(PooledControl& control, const QString& group);
    QButtonGroup* group(const QString& name);
    bool popupOpen() const;

    int created() const { return int(controls_.size()); }

  private:
    PooledControl* make(ControlKind kind);
    void reset(PooledControl& control);

    QGraphicsScene& scene_;
    QRectF page_;
    Hooks hooks_;
    LineEditFaces faces_;
    std::vector<std::unique_ptr<PooledControl>> controls_;
    std::vector<PooledControl*> free_;
    QHash<QString, QButtonGroup*> groups_;
    QObject* context_;  // receiver of the widgets' signals, gone before they are
};

}  // namespace cuaderno
