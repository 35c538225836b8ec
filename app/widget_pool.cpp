#include "app/widget_pool.h"

#include "app/course_style.h"
#include "engine/characters.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace cuaderno {

namespace {

constexpr qreal kListRadius = 10;  // as the chooser's sheet rounds its list

}  // namespace

void CourseChooser::showPopup() {
    popupOpen_ = true;
    if (onPopupShown)
        onPopupShown();
    // Raised at once, before the list's first frame; the view keeps it there while open.
    if (QGraphicsProxyWidget* own = graphicsProxyWidget())
        own->setZValue(kOpenListZ);
    QComboBox::showPopup();
    // The list is a window of its own, placed by screen rules; in the scene it must
    // stay on the page, where a finger can reach it.
    QWidget* popup = view()->window();
    // Masked to the list's own rounded frame, its holder paints no square panel behind it.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(popup->rect()), kListRadius, kListRadius);
    popup->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    QGraphicsProxyWidget* proxy = popup->graphicsProxyWidget();
    if (!proxy || page.isEmpty())
        return;
    const QRectF shown = proxy->sceneBoundingRect();
    auto shift = [](qreal low, qreal high, qreal min, qreal max) {
        if (high > max)
            return max - high;
        if (low < min)
            return min - low;
        return 0.0;
    };
    const qreal dx = shift(shown.left(), shown.right(), page.left(), page.right());
    const qreal dy = shift(shown.top(), shown.bottom(), page.top(), page.bottom());
    if (dx != 0 || dy != 0)
        popup->move(popup->pos() + QPointF(dx, dy).toPoint());
}

void CourseChooser::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 2.5, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    const qreal size = std::min(height() * 0.22, 10.0);
    const qreal flip = popupOpen_ ? -1 : 1;  // pointing up while the list is open
    const QPointF centre(width() - 24, height() / 2.0);
    const QPointF points[] = {centre + QPointF(-size, -flip * size / 2),
                              centre + QPointF(0, flip * size / 2),
                              centre + QPointF(size, -flip * size / 2)};
    painter.drawPolyline(points, 3);
}

void CourseChooser::hidePopup() {
    popupOpen_ = false;
    QComboBox::hidePopup();
}

namespace {

// Cuts what an edit adds so that the text stays within a number of whole characters,
// as QLineEdit's own limit does with UTF-16 units: the text kept before and after the
// edit stays, and the added text is cut after its last character that fits.
class CharacterLimit final : public QValidator {
  public:
    CharacterLimit(QLineEdit* edit) : QValidator(edit) {
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this](const QString& text) { before_ = text; });
    }
    qsizetype limit = 0;

    State validate(QString& input, int& position) const override {
        if (limit <= 0 || characterCount(input) <= limit)
            return Acceptable;
        qsizetype head = 0;
        while (head < input.size() && head < before_.size() && input[head] == before_[head])
            ++head;
        qsizetype tail = 0;
        while (tail < input.size() - head && tail < before_.size() - head &&
               input[input.size() - 1 - tail] == before_[before_.size() - 1 - tail])
            ++tail;
        // The edit's ends move out to whole characters of the new text.
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, input);
        boundaries.setPosition(head);
        if (!boundaries.isAtBoundary())
            head = std::max<qsizetype>(0, boundaries.toPreviousBoundary());
        boundaries.setPosition(input.size() - tail);
        if (!boundaries.isAtBoundary())
            tail = input.size() - std::max<qsizetype>(head, boundaries.toNextBoundary());
        const QString kept = input.left(head);
        const QString after = input.right(tail);
        const QString added = firstCharacters(input.mid(head, input.size() - head - tail),
                                              limit - characterCount(kept) - characterCount(after));
        input = kept + added + after;
        position = int(kept.size() + added.size());
        return Acceptable;
    }

  private:
    QString before_;
};

constexpr int kKeptFaces = 8;  // the boxes of a page or two: their sizes and states

}  // namespace

QPixmap LineEditFaces::face(const Look& look, const std::function<void(QPainter*)>& draw) {
    auto it =
        std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.look == look; });
    if (it != kept_.end()) {
        kept_.splice(kept_.begin(), kept_, it);
        return it->pixmap;
    }
    if (kept_.size() >= kKeptFaces)
        kept_.pop_back();
    QPixmap pixmap((QSizeF(look.size) * look.scale).toSize() + QSize(2, 2));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(look.scale, look.scale);
    draw(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(look.scale);
    kept_.push_front({look, pixmap});
    return pixmap;
}

CourseLineEdit::CourseLineEdit(LineEditFaces* faces) : faces_(faces) {
    setValidator(new CharacterLimit(this));
}

void CourseLineEdit::paintEvent(QPaintEvent* event) {
    if (!paintKeptFace())
        QLineEdit::paintEvent(event);
}

// An empty box without the focus shows its frame alone: no text, no caret, no selection.
bool CourseLineEdit::paintKeptFace() {
    if (!faces_ || !text().isEmpty() || !placeholderText().isEmpty() || hasFocus())
        return false;
    QPainter painter(this);
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22()) {
        painter.end();  // the line edit's own paint takes the widget
        return false;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const LineEditFaces::Look look{size(), device.m11(), styleSheet(), int(option.state),
                                   option.palette.color(QPalette::Base).rgba()};
    const QPixmap face = faces_->face(look, [this, &option](QPainter* facePainter) {
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, facePainter, this);
    });
    // Laid on whole device pixels, so that the copy is as sharp as the drawing.
    const QPointF at = device.map(QPointF(0, 0));
    painter.drawPixmap((QPointF(std::round(at.x()), std::round(at.y())) - at) / device.m11(), face);
    return true;
}

void CourseLineEdit::setCharacterLimit(qsizetype limit) {
    static_cast<CharacterLimit*>(const_cast<QValidator*>(validator()))->limit = limit;
}

qsizetype CourseLineEdit::characterLimit() const {
    return static_cast<const CharacterLimit*>(validator())->limit;
}

void CourseLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // After the course has answered the press (a rewrite of the text clears a selection).
    if (selectOnTouch)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

CourseLineEdit* PooledControl::lineEdit() const {
    return static_cast<CourseLineEdit*>(widget);
}
CourseChooser* PooledControl::chooser() const {
    return static_cast<CourseChooser*>(widget);
}
QPushButton* PooledControl::pushButton() const {
    return static_cast<QPushButton*>(widget);
}
CourseRadioButton* PooledControl::radioButton() const {
    return static_cast<CourseRadioButton*>(widget);
}

WidgetPool::WidgetPool(QGraphicsScene& scene, QRectF page, Hooks hooks)
    : scene_(scene), page_(page), hooks_(std::move(hooks)), context_(new QObject) {}

// The scene owns the proxies and their widgets; the connections end with context_.
WidgetPool::~WidgetPool() {
    delete context_;
    qDeleteAll(groups_);
}

PooledControl* WidgetPool::make(ControlKind kind) {
    auto control = std::make_unique<PooledControl>();
    PooledControl* entry = control.get();
    entry->kind = kind;
    QWidget* widget = nullptr;
    switch (kind) {
        case ControlKind::LineEdit: {
            auto* edit = new CourseLineEdit(&faces_);
            edit->setStyleSheet(lineEditSheet());
            QObject::connect(
                edit, &QLineEdit::textEdited, context_, [this, entry](const QString& text) {
                    if (entry->object != kNoObject)
                        hooks_.typed(entry->object, text.normalized(QString::NormalizationForm_C));
                });
            widget = edit;
            break;
        }
        case ControlKind::Chooser: {
            auto* chooser = new CourseChooser;
            chooser->setStyleSheet(chooserSheet());
            chooser->page = page_;
            // Entries drawn as the style sheet says, not as a menu's.
            chooser->setItemDelegate(new QStyledItemDelegate(chooser));
            chooser->onPopupShown = [this] {
                if (hooks_.popupShown)
                    hooks_.popupShown();
            };
            // activated() is the learner's own choice; setting the entry from the course
            // never comes back as a choice.
            QObject::connect(chooser, &QComboBox::activated, context_, [this, entry](int index) {
                if (entry->object != kNoObject)
                    hooks_.chose(entry->object, index);
            });
            widget = chooser;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton;
            button->setStyleSheet(pushButtonSheet());
            button->setFocusPolicy(Qt::NoFocus);
            widget = button;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new CourseRadioButton;
            radio->setStyleSheet(radioButtonSheet());
            radio->setAutoExclusive(false);  // its group decides, not its parent
            radio->setFocusPolicy(Qt::NoFocus);
            QObject::connect(radio, &QAbstractButton::clicked, context_, [this, entry] {
                if (entry->object != kNoObject)
                    hooks_.chose(entry->object, 0);
            });
            widget = radio;
            break;
        }
    }
    // Without it every control paints a grey box around its rounded shape.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    entry->widget = widget;
    entry->proxy = scene_.addWidget(widget);
    // The page's layout alone sizes a control. With all its size bounds its own, the proxy
    // never asks the widget for its size hints, which the style sheet makes costly and
    // which it would otherwise work out anew at every show, hide, text and font.
    entry->proxy->setMinimumSize(0, 0);
    entry->proxy->setPreferredSize(0, 0);
    entry->proxy->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    entry->proxy->hide();
    controls_.push_back(std::move(control));
    return entry;
}

PooledControl* WidgetPool::acquire(ControlKind kind, ObjectId object,
                                   const std::function<bool(const PooledControl&)>& fits) {
    auto chosen = free_.end();
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if ((*it)->kind != kind)
            continue;
        if (!fits || fits(**it)) {
            chosen = it;
            break;
        }
        if (chosen == free_.end())
            chosen = it;
    }
    PooledControl* control = nullptr;
    if (chosen != free_.end()) {
        control = *chosen;
        free_.erase(chosen);
    } else {
        control = make(kind);
    }
    control->object = object;
    return control;
}

void WidgetPool::release(PooledControl* control) {
    if (!control)
        return;
    reset(*control);
    free_.push_back(control);
}

void WidgetPool::reset(PooledControl& control) {
    control.object = kNoObject;
    control.proxy->hide();
    QWidget* widget = control.widget;
    widget->clearFocus();
    // Font and colours stay: every object that takes the control sets its own at once, and
    // a font or palette put back and set again would polish the widget twice for nothing.
    const QSignalBlocker quiet(widget);
    switch (control.kind) {
        case ControlKind::LineEdit: {
            CourseLineEdit* edit = control.lineEdit();
            edit->selectOnTouch = false;
            edit->setCharacterLimit(0);
            edit->clear();
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            break;
        }
        case ControlKind::Chooser:
            control.chooser()->hidePopup();
            control.chooser()->clear();
            break;
        case ControlKind::PushButton:
            control.pushButton()->setDown(false);
            control.pushButton()->setText(QString());
            break;
        case ControlKind::RadioButton:
            setGroup(control, QString());
            control.radioButton()->setChecked(false);
            control.radioButton()->setText(QString());
            break;
    }
}

QButtonGroup* WidgetPool::group(const QString& name) {
    QButtonGroup*& group = groups_[name];
    if (!group)
        group = new QButtonGroup;
    return group;
}

void WidgetPool::setGroup(PooledControl& control, const QString& name) {
    if (control.group == name)
        return;
    auto* radio = control.radioButton();
    if (!control.group.isEmpty())
        group(control.group)->removeButton(radio);
    control.group = name;
    if (!name.isEmpty())
        group(name)->addButton(radio);
}

bool WidgetPool::popupOpen() const {
    for (const auto& control : controls_) {
        if (control->kind == ControlKind::Chooser && control->chooser()->popupOpen())
            return true;
    }
    return false;
}

}  // namespace cuaderno
