#include "app/application.h"

#include "app/course_style.h"
#include "shell/shell_pages.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace cuaderno {

namespace {

// SIGTERM and SIGINT arrive at any moment; the handler only writes a byte, and the
// course hears of it as one more event on its thread.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

constexpr int kWarmUpDelayMs = 300;

int frameIntervalMs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 60;
    return std::clamp(int(std::lround(1000 / (rate > 1 ? rate : 60))), 8, 33);
}

// 540 × 900 fits a common desktop with room for the window's frame; a smaller screen
// gets the same shape, smaller.
QSize defaultWindowSize() {
    QSize size(540, 900);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize() * 0.92;
        if (size.height() > room.height() || size.width() > room.width())
            size.scale(room, Qt::KeepAspectRatio);
    }
    return size;
}

}  // namespace

Application::Application(const CourseContent& content, ProgressStore& store, SoundSystem& sound)
    : store_(store),
      course_(content, store_, sound),
      idle_(course_.stage(), store_,
            [this] { return course_.sound().isPlaying(course_.channel().current()); }),
      pages_(registerCoursePages(course_)),
      pool_(scene_, QRectF(0, 0, Stage::kWidth, Stage::kHeight),
            {.typed =
                 [this](ObjectId field, const QString& text) {
                     course_.typed(field, text);
                     tickSoon();
                 },
             .chose =
                 [this](ObjectId control, int index) {
                     course_.chose(control, index);
                     tickSoon();
                 },
             .popupShown =
                 [this] {
                     if (input_)
                         input_->abandonPress();
                 }}),
      stageView_(scene_, pool_),
      view_(&scene_),
      input_(new PointerInput(
          view_, *this,
          [this] { return pool_.popupOpen() || QApplication::activePopupWidget() != nullptr; },
          [this](QPointF at) {
              const DisplayObject* hit = course_.stage().object(course_.stage().hitTest(at));
              return hit &&
                     (hit->editable || hit->kind == ObjectKind::Chooser ||
                      hit->kind == ObjectKind::PushButton || hit->kind == ObjectKind::RadioButton);
          },
          [this](QPointF at) {
              const DisplayObject* hit = course_.stage().object(course_.stage().hitTest(at));
              return !hit || !actsAtPress(hit->kind);
          })) {
    // Items come and go with every page; an index would cost more to keep than it saves.
    scene_.setItemIndexMethod(QGraphicsScene::NoIndex);
    scene_.setSceneRect(0, 0, Stage::kWidth, Stage::kHeight);
    view_.resize(defaultWindowSize());
    view_.onClose = [this] {
        if (!course_.ended())
            course_.requestExit();
        return course_.ended();
    };
    course_.setEndRoutine([] { QCoreApplication::quit(); });

    // A steady caret: a blinking one wakes the application twice a second for as long as
    // a box holds the focus, which on a page with answer boxes is most of the time.
    QApplication::setCursorFlashTime(0);
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(frameIntervalMs());
    connect(&tick_, &QTimer::timeout, this, &Application::tick);
    warmUpTimer_.setInterval(0);
    connect(&warmUpTimer_, &QTimer::timeout, this, &Application::warmUpStep);
    textAheadTimer_.setInterval(0);
    connect(&textAheadTimer_, &QTimer::timeout, this, &Application::textAheadStep);
    view_.onFrame = [this] {
        awaitingFrame_ = false;
        planLookAhead();
        planTextAhead();
        resumeIdleWork();
    };
    tickSoon_.setSingleShot(true);
    tickSoon_.setInterval(0);
    connect(&tickSoon_, &QTimer::timeout, this, [this] {
        tick_.start();  // the next one a whole frame later
        tick();
        // An overdue periodic tick, run just before this one, took its frame for shown:
        // the frame of this tick is still to come, and idle work waits for it.
        if (tick_.isActive())
            awaitingFrame_ = true;
    });
    connect(&tick_, &QTimer::timeout, this, [this] {
        // A frame's time has passed: whatever the last event showed is on screen.
        awaitingFrame_ = false;
        resumeIdleWork();
    });
    // A playback's end is an event of the course's own; the tick wakes for it too.
    sound.setEndHandler([this](SoundSystem::Playback playback) {
        course_.playbackEnded(playback);
        tickSoon();
    });
    view_.installEventFilter(this);
    watchSignals();
}

Application::~Application() {
    // The window and the sound system may still send word while the members go: a press
    // held as the window closes would reach timers already gone.
    delete input_;
    input_ = nullptr;
    view_.removeEventFilter(this);
    course_.sound().setEndHandler(nullptr);
    if (signals_) {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
    }
}

void Application::watchSignals() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    signals_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signals_, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        while (::read(signalPipe[0], drained, sizeof drained) > 0) {
        }
        requestExit();
    });
}

namespace {

template <typename Use>
void forEachPicture(const std::vector<ObjectLayout>& layouts, const Use& use) {
    for (const ObjectLayout& layout : layouts) {
        if (!layout.object.look.picture.isEmpty() && layout.object.kind != ObjectKind::Text)
            use(layout.object);
        forEachPicture(layout.children, use);
    }
}

void paintAtScale(QWidget& widget, qreal scale) {
    QImage image((QSizeF(widget.size()) * scale).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    widget.render(&painter);
}

int fieldsIn(const std::vector<ObjectLayout>& layouts) {
    int count = 0;
    for (const ObjectLayout& layout : layouts)
        count += (layout.object.editable ? 1 : 0) + fieldsIn(layout.children);
    return count;
}

int mostFieldsOnAPage(const CourseContent& content) {
    int most = 0;
    for (int page = Timeline::kFirstPage; page <= Timeline::kLastPage; ++page)
        most = std::max(most, fieldsIn(content.page(page).objects));
    return most;
}

}  // namespace

void Application::start() {
    course_.launch();
    // Shown first, so that the page's scale is known: the first page's pictures are drawn
    // at it on a thread of their own while its objects are laid out here.
    view_.show();
    stageView_.beginDrawingAhead();
    forEachPicture(
        course_.content().page(course_.page()).objects, [this](const DisplayObject& object) {
            stageView_.drawAhead(object.look.picture, object.rect.size(), view_.deviceScale());
        });
    sync();
    tick_.start();
    // Once the first frame is up and before the learner's first page turn.
    QTimer::singleShot(kWarmUpDelayMs, this, &Application::planWarmUp);
}

// What a first visit to a page would otherwise make while the learner waits: one control
// of each kind and every picture's parsed SVG. Made one at a time, between events.
void Application::planWarmUp() {
    warmUpPlanned_ = true;
    for (ControlKind kind : {ControlKind::Chooser, ControlKind::PushButton,
                             ControlKind::RadioButton, ControlKind::LineEdit}) {
        warmUp_.push_back([this, kind] { pool_.release(pool_.acquire(kind, kNoObject)); });
    }
    // The unit menu's chooser: its first paint with an item lays out the item view and
    // draws its frame in the style, which the first entry to the menu would otherwise do.
    warmUp_.push_back([this] {
        PooledControl* chooser = pool_.acquire(ControlKind::Chooser, kNoObject);
        chooser->chooser()->addItem(QStringLiteral("1"));
        chooser->widget->grab();
        pool_.release(chooser);
    });
    // The unit menu's summary card, the largest card, which its first entry would draw.
    warmUp_.push_back([this] {
        stageView_.drawCardAhead(unitMenuSummary(), view_.transform().m11(),
                                 view_.viewport()->devicePixelRatioF());
    });
    // A page of options shows up to fifteen radio buttons at once: as many, one a step,
    // held until all are made.
    constexpr int kMostOptionsShown = 15;
    auto held = std::make_shared<std::vector<PooledControl*>>();
    for (int i = 0; i < kMostOptionsShown; ++i) {
        warmUp_.push_back(
            [this, held] { held->push_back(pool_.acquire(ControlKind::RadioButton, kNoObject)); });
    }
    warmUp_.push_back([this, held] {
        // Loading a typeface that the content names, and laying out a first label in
        // it, would otherwise fall on the first page that shows one.
        QRadioButton* radio = held->front()->radioButton();
        for (const QString& family : namedFamilies()) {
            radio->setFont(namedFont(family, 15, false));
            // Painted as the view shows it, checked and not, with a label of every letter:
            // the style's rules for each state and the label's glyphs at that size are
            // then ready for the first page of options.
            radio->setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz() 0123456789"));
            radio->adjustSize();
            for (bool checked : {false, true}) {
                radio->setChecked(checked);
                paintAtScale(*radio, view_.deviceScale());
            }
        }
        for (PooledControl* control : *held)
            pool_.release(control);
        held->clear();
    });
    // As many fields as the page with the most of them (a crossword) lays out, lent all at
    // once and given back together, so that the pool keeps them all.
    for (int k = 1; k < mostFieldsOnAPage(course_.content()); ++k) {
        warmUp_.push_back([this] {
            warmFields_.push_back(pool_.acquire(ControlKind::LineEdit, kNoObject));
            stageView_.styleAsLetterCell(*warmFields_.back()->lineEdit());
        });
    }
    warmUp_.push_back([this] {
        for (PooledControl* field : warmFields_)
            pool_.release(field);
        warmFields_.clear();
    });
    QStringList pictures;
    const auto collect = [&pictures](const DisplayObject& object) {
        if (!pictures.contains(object.look.picture))
            pictures << object.look.picture;
    };
    const CourseContent& content = course_.content();
    forEachPicture(content.shellObjects, collect);
    for (int page = Timeline::kFirstPage; page <= Timeline::kLastPage; ++page)
        forEachPicture(content.page(page).objects, collect);
    for (const QString& name : pictures)
        warmUp_.push_back([this, name] { stageView_.preparePicture(name); });
    std::reverse(warmUp_.begin(), warmUp_.end());
    warmUpTimer_.start();
}

// Idle work waits while an event's frame is still to come: a step can take a good part
// of a frame, and the frame goes first.
bool Application::idleWorkWaits() {
    return frameDue() || awaitingFrame_;
}

void Application::resumeIdleWork() {
    if (idleWorkWaits())
        return;
    if (warmUpPlanned_ && !warmUp_.empty() && !warmUpTimer_.isActive())
        warmUpTimer_.start();
    if (!textAhead_.empty() && !textAheadTimer_.isActive())
        textAheadTimer_.start();
}

void Application::warmUpStep() {
    if (idleWorkWaits()) {
        warmUpTimer_.stop();
        return;
    }
    if (warmUp_.empty()) {
        warmUpTimer_.stop();
        return;
    }
    const std::function<void()> step = std::move(warmUp_.back());
    warmUp_.pop_back();
    step();
}

namespace {

// Drawn ahead of forward swipes: a page-sized picture takes the drawing thread about as
// long as a few page turns that come back to back.
constexpr int kSwipesAhead = 5;

// After the pages one move away, the likeliest first: those that the next forward swipes
// lead to, which a learner turning pages quickly reaches with no idle time between; and
// towards a unit's end and on the unit menu, the cover of the unit after it, since learners
// mostly take the units in order.
std::vector<int> pagesToDrawAhead(const PageSequencer& course, int cameFrom) {
    // The page shown first: its own drawings stay.
    std::vector<int> pages{course.page()};
    // Back on the unit menu from a unit, the next unit's cover before the one chosen, which
    // every entry to the menu sets back to the first unit.
    if (course.page() == kUnitMenuPage && unitOf(cameFrom) != 0 &&
        unitCover(unitOf(cameFrom) + 1) != 0)
        pages.push_back(unitCover(unitOf(cameFrom) + 1));
    const size_t likeliest = pages.size();
    for (int page : pagesOneMoveFrom(course)) {
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.insert(pages.begin() + likeliest, page);
    }
    const auto add = [&pages](int page) {
        if (page != 0 && std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(page);
    };
    const std::vector<int> forward = pagesSwipedForwardFrom(course.page(), kSwipesAhead);
    for (int page : forward)
        add(page);
    // A unit's last page leads, by way of the menu, to the next unit's cover, and the last
    // unit's, by way of the start page, back to the first; the swipes from the start page
    // end on the menu, whose every entry chooses the first unit.
    const int last = forward.empty() ? course.page() : forward.back();
    if (unitOf(last) != 0 && pagesSwipedForwardFrom(last, 1).empty()) {
        const int next = unitCover(unitOf(last) + 1) != 0 ? unitOf(last) + 1 : 1;
        add(unitCover(next));
    } else if (last == kUnitMenuPage && course.page() != kUnitMenuPage) {
        add(unitCover(1));
    }
    return pages;
}

}  // namespace

// A page-sized SVG drawn for the first time takes a good part of a frame. Once a page's
// frame is shown, the pictures of the pages that the learner may turn to next are drawn off
// the GUI thread at the size they would be shown at, so that turns coming back to back, with
// no idle time between them, find them drawn too.
void Application::planLookAhead() {
    if (course_.page() != shownPage_) {
        cameFrom_ = shownPage_;
        shownPage_ = course_.page();
    }
    std::pair<std::vector<int>, qreal> from(pagesToDrawAhead(course_, cameFrom_),
                                            view_.deviceScale());
    if (from == lookedAheadFrom_)
        return;
    lookedAheadFrom_ = std::move(from);
    stageView_.beginDrawingAhead();
    struct PictureUse {
        QString name;
        QSizeF box;
        bool operator==(const PictureUse&) const = default;
    };
    std::vector<PictureUse> uses;
    const auto collect = [&uses](const DisplayObject& object) {
        const PictureUse use{object.look.picture, object.rect.size()};
        if (std::find(uses.begin(), uses.end(), use) == uses.end())
            uses.push_back(use);
    };
    // The header's buttons come and go with the pages: they are always wanted. The
    // overlays, hidden until a press opens them, are not.
    for (const ObjectLayout& layout : course_.content().shellObjects) {
        if (layout.object.visible)
            forEachPicture({layout}, collect);
    }
    for (int page : lookedAheadFrom_.first)
        forEachPicture(course_.content().page(page).objects, collect);
    for (const PictureUse& use : uses)
        stageView_.drawAhead(use.name, use.box, lookedAheadFrom_.second);
}

// Laying out a page's texts is most of what its first visit costs before the paint: the
// texts of the pages one move away are laid out at the size they would be shown at, a few
// per idle step after the frame.
void Application::planTextAhead() {
    std::pair<std::vector<int>, qreal> from(pagesOneMoveFrom(course_), view_.deviceScale());
    if (from == textAheadFrom_)
        return;
    textAheadFrom_ = std::move(from);
    textAhead_.clear();
    const auto collect = [this](const std::vector<ObjectLayout>& layouts,
                                const auto& collect) -> void {
        for (const ObjectLayout& layout : layouts) {
            if (!layout.object.text.isEmpty())
                textAhead_.push_back(&layout.object);
            collect(layout.children, collect);
        }
    };
    // Taken from the back, so the likeliest page comes first.
    for (int page : textAheadFrom_.first)
        collect(course_.content().page(page).objects, collect);
    textAheadTimer_.start();
}

void Application::textAheadStep() {
    constexpr int kTextsAStep = 8;
    for (int i = 0; i < kTextsAStep; ++i) {
        if (idleWorkWaits() || textAhead_.empty()) {
            textAheadTimer_.stop();
            return;
        }
        stageView_.layOutAhead(*textAhead_.back());
        textAhead_.pop_back();
    }
}

bool Application::lookedAhead() const {
    return stageView_.drawnAhead() && textAhead_.empty() &&
           lookedAheadFrom_ ==
               std::pair(
                   pagesToDrawAhead(course_, course_.page() == shownPage_ ? cameFrom_ : shownPage_),
                   view_.deviceScale()) &&
           textAheadFrom_ == std::pair(pagesOneMoveFrom(course_), view_.deviceScale());
}

void Application::requestExit() {
    if (course_.ended()) {
        QCoreApplication::quit();
        return;
    }
    course_.requestExit();
}

void Application::sync() {
    stageView_.sync(course_.stage());
}

void Application::tickSoon() {
    idle_.eventCame();
    awaitingFrame_ = true;
    if (!tickSoon_.isActive())
        tickSoon_.start();
}

void Application::wake() {
    idle_.eventCame();
    if (!ticking())
        tickSoon_.start();
}

void Application::tick() {
    if (course_.ended()) {
        tick_.stop();
        return;
    }
    course_.tick();
    sync();
    if (idle_.mayRestAfterTick())
        tick_.stop();
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::ActivationChange:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            wake();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void Application::pointerDown(QPointF at) {
    course_.pointerDown(at);
    tickSoon();
}

// A move changes no handler's view of the course until the next tick reads it.
void Application::pointerMove(QPointF at) {
    course_.pointerMove(at);
    wake();
}

void Application::pointerUp(QPointF at) {
    course_.pointerUp(at);
    tickSoon();
}

void Application::swipe(int direction) {
    course_.swipe(direction);
    tickSoon();
}

}  // namespace cuaderno
