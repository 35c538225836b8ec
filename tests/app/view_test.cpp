#include "app/application.h"
#include "app/silent_sound_system.h"
#include "app/sqlite_store.h"
#include "tests/support/loaded_course.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// One run of the application, on a store of its own in a temporary data folder.
class CourseRun {
  public:
    explicit CourseRun(const QString& storedName = QString()) {
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        store_ = SqliteProgressStore::open(SqliteProgressStore::defaultFolder()).store;
        if (!storedName.isEmpty()) {
            store_->write(QStringLiteral("nome"), storedName);
            store_->commit();
        }
        app_ = std::make_unique<Application>(loadedCourse(), *store_, sound_);
        app_->start();
        app_->view().resize(480, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app_->view()));
        settle();
    }

    Application& app() { return *app_; }
    PageSequencer& course() { return app_->course(); }
    ProgressStore& store() { return *store_; }
    ObjectId id(const char* name) { return course().stage().find(QString::fromUtf8(name)); }
    QPointF centreOf(const char* name) { return course().stage().object(id(name))->rect.center(); }

    // Lets the deferred work of the last input run, as the event loop would.
    void settle() {
        QCoreApplication::processEvents();
        app_->sync();
    }

    // Where a page point lies on the viewport, worked out from the letterbox rule alone.
    QPointF onViewport(QPointF page) {
        const QSize area = app_->view().viewport()->size();
        const double scale = std::min(area.width() / 480.0, area.height() / 800.0);
        const QPointF origin((area.width() - 480 * scale) / 2, (area.height() - 800 * scale) / 2);
        return origin + page * scale;
    }

    void mouse(QEvent::Type type, QPointF page, quint64 ms) {
        QWidget* viewport = app_->view().viewport();
        const QPointF at = onViewport(page);
        const bool held = type != QEvent::MouseButtonRelease;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(ms);
        QApplication::sendEvent(viewport, &event);
    }

    void tap(QPointF page) {
        clock_ += 1000;
        mouse(QEvent::MouseButtonPress, page, clock_);
        mouse(QEvent::MouseButtonRelease, page, clock_ + 80);
        settle();
    }

    // A press at the first point, moves through the others, the release at the last,
    // `stepMs` apart.
    void drag(const std::vector<QPointF>& track, quint64 stepMs) {
        clock_ += 1000;
        mouse(QEvent::MouseButtonPress, track.front(), clock_);
        for (size_t i = 1; i < track.size(); ++i)
            mouse(QEvent::MouseMove, track[i], clock_ += stepMs);
        mouse(QEvent::MouseButtonRelease, track.back(), clock_ += stepMs);
        settle();
    }

    QLineEdit* lineEdit(const char* name) {
        return qobject_cast<QLineEdit*>(app_->stageView().widgetOf(id(name)));
    }
    QLineEdit* nameField() { return lineEdit("nome_tx"); }

  private:
    QTemporaryDir home_;
    SilentSoundSystem sound_;
    std::unique_ptr<ProgressStore> store_;
    std::unique_ptr<Application> app_;
    quint64 clock_ = 0;
};

void typeKeys(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void commitText(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

TEST(ViewTest, StartPageShowsTheNamePanel) {
    CourseRun run;
    const StageView& view = run.app().stageView();
    const ObjectItem* panel = view.itemOf(run.id("nome_mc"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_NE(view.itemOf(run.id("nome_rotulo")), nullptr);
    EXPECT_EQ(view.itemOf(run.id("nome_rotulo"))->text(), QStringLiteral("¿Cómo te llamas?"));
    EXPECT_EQ(view.itemOf(run.id("nome_bt"))->text(), QStringLiteral("Guardar"));

    QLineEdit* field = run.nameField();
    ASSERT_NE(field, nullptr) << "the name is typed into a real line edit";
    EXPECT_TRUE(field->graphicsProxyWidget()->isVisible());
    EXPECT_EQ(field->graphicsProxyWidget()->geometry(), QRectF(64, 448, 352, 64));
    EXPECT_EQ(field->maxLength(), 40);
    EXPECT_EQ(view.itemOf(run.id("boasVindas")), nullptr) << "the welcome line waits for a name";
}

TEST(ViewTest, TypedNamesReachTheStoreComposed) {
    struct Case {
        const char* how;
        void (*type)(QWidget*, const QString&);
        QString typed;
    };
    const QString composed = QStringLiteral("Íñigo");
    const QString decomposed = QStringLiteral("I\u0301n\u0303igo");
    const std::vector<Case> cases = {
        {"key events", typeKeys, composed},
        {"key events, decomposed", typeKeys, decomposed},
        {"input method commit", commitText, composed},
        {"input method commit, decomposed", commitText, decomposed},
    };
    for (const Case& c : cases) {
        CourseRun run;
        run.tap(run.centreOf("nome_tx"));
        QLineEdit* field = run.nameField();
        ASSERT_NE(field, nullptr) << c.how;
        c.type(field, c.typed);
        run.settle();
        EXPECT_EQ(run.course().stage().object(run.id("nome_tx"))->text, composed) << c.how;
        EXPECT_EQ(field->text(), composed) << c.how << ": the field shows what the course holds";
        run.tap(run.centreOf("nome_bt"));
        const std::optional<StoreValue> stored = run.store().read(QStringLiteral("nome"));
        ASSERT_TRUE(stored.has_value()) << c.how;
        EXPECT_EQ(std::get<QString>(*stored), composed) << c.how;
        EXPECT_FALSE(field->graphicsProxyWidget()->isVisible()) << c.how << ": the panel closes";
    }
}

TEST(ViewTest, TextFromTheCourseShowsWholeAndLeavesTheCaret) {
    CourseRun run;
    QLineEdit* field = run.nameField();
    ASSERT_NE(field, nullptr);
    typeKeys(field, QStringLiteral("Ana"));
    field->setCursorPosition(1);
    run.settle();
    EXPECT_EQ(field->cursorPosition(), 1) << "an unchanged text keeps the caret";

    const QString longer(60, QLatin1Char('x'));
    run.course().stage().object(run.id("nome_tx"))->text = longer;
    run.settle();
    EXPECT_EQ(field->text(), longer) << "the limit is on typing only";
    typeKeys(field, QStringLiteral("y"));
    run.settle();
    EXPECT_EQ(field->text(), longer) << "typing never makes it longer still";

    run.course().stage().object(run.id("nome_tx"))->text.clear();
    run.settle();
    typeKeys(field, QString(45, QLatin1Char('z')));
    run.settle();
    EXPECT_EQ(run.course().stage().object(run.id("nome_tx"))->text, QString(40, QLatin1Char('z')));
    EXPECT_EQ(field->text().size(), 40) << "typing stops at the limit once the text fits it";
}

TEST(ViewTest, MarkupInANameShowsLiterally) {
    CourseRun run;
    run.tap(run.centreOf("nome_tx"));
    typeKeys(run.nameField(), QStringLiteral("<b>x</b>"));
    run.settle();
    run.tap(run.centreOf("nome_bt"));
    run.drag({{400, 300}, {330, 302}, {260, 304}, {200, 306}}, 16);
    ASSERT_EQ(run.course().page(), 2);
    const ObjectItem* welcome = run.app().stageView().itemOf(run.id("boasVindas"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->text(), QStringLiteral("Usuario(a):<b>x</b>"));
}

TEST(ViewTest, PressesArriveAtTheirPagePositionAtEverySize) {
    CourseRun run;
    const std::vector<QSize> sizes = {
        {480, 800}, {960, 1600}, {1000, 900}, {500, 1400}, {333, 517}};
    const std::vector<QPointF> points = {{30, 330}, {470, 795}, {2, 90}};
    for (const QSize& size : sizes) {
        run.app().view().resize(size);
        run.settle();
        for (const QPointF& point : points) {
            run.tap(point);
            const QPointF seen = run.course().pointer();
            // Within half a pixel of where it was aimed: the page sits on whole pixels.
            const double halfPixel = 0.5 / std::min(size.width() / 480.0, size.height() / 800.0);
            EXPECT_NEAR(seen.x(), point.x(), halfPixel) << size.width() << "x" << size.height();
            EXPECT_NEAR(seen.y(), point.y(), halfPixel) << size.width() << "x" << size.height();
        }
    }
}

TEST(ViewTest, FlicksTurnThePageAndSlowDragsDoNot) {
    struct Case {
        const char* name;
        bool toMenuFirst;
        std::vector<QPointF> track;
        quint64 stepMs;
        int expectedPage;
    };
    const std::vector<QPointF> leftward = {{400, 400}, {340, 402}, {260, 405}, {200, 406}};
    // Acceder, the menu's push button, lies at (100, 600, 200, 56).
    const std::vector<QPointF> fromButton = {{200, 628}, {150, 630}, {90, 632}, {60, 632}};
    const std::vector<Case> cases = {
        {"flick", false, leftward, 16, 2},
        {"slow drag", false, leftward, 300, 1},
        {"vertical flick", false, {{240, 600}, {242, 500}, {243, 400}}, 16, 1},
        {"tap on the push button", true, {{200, 628}}, 16, 3},
        {"flick from the push button", true, fromButton, 16, 4},
    };
    for (const Case& c : cases) {
        CourseRun run(QStringLiteral("Ana"));
        ASSERT_EQ(run.course().page(), 1) << c.name;
        if (c.toMenuFirst) {
            run.drag(leftward, 16);
            ASSERT_EQ(run.course().page(), 2) << c.name;
            ASSERT_NE(run.app().stageView().widgetOf(run.course().menu.button), nullptr);
        }
        run.drag(c.track, c.stepMs);
        EXPECT_EQ(run.course().page(), c.expectedPage) << c.name;
    }
}

TEST(ViewTest, AChooserListOpensInsideThePageAndTakesThePresses) {
    CourseRun run(QStringLiteral("Ana"));
    run.drag({{400, 400}, {340, 402}, {260, 405}, {200, 406}}, 16);
    ASSERT_EQ(run.course().page(), 2);
    const ObjectId chooserId = run.course().menu.chooser;
    // Near the page's bottom right corner, where a list opened below it would not fit.
    run.course().stage().object(chooserId)->rect = QRectF(270, 748, 200, 44);
    run.settle();
    auto* chooser = dynamic_cast<CourseChooser*>(run.app().stageView().widgetOf(chooserId));
    ASSERT_NE(chooser, nullptr);

    run.tap({370, 770});
    ASSERT_TRUE(chooser->popupOpen());
    QGraphicsProxyWidget* list = chooser->view()->window()->graphicsProxyWidget();
    ASSERT_NE(list, nullptr) << "the list is part of the scene";
    EXPECT_TRUE(QRectF(0, 0, 480, 800).contains(list->sceneBoundingRect()))
        << "the list lies inside the page";

    const QPointF before = run.course().pointer();
    run.tap({40, 300});
    EXPECT_EQ(run.course().pointer(), before) << "a press while the list is open is the list's";
    EXPECT_FALSE(chooser->popupOpen()) << "and it closes the list";

    run.tap({370, 770});
    ASSERT_TRUE(chooser->popupOpen());
    chooser->view()->setCurrentIndex(chooser->model()->index(1, 0));
    QTest::keyClick(chooser->view(), Qt::Key_Return);
    run.settle();
    EXPECT_EQ(run.course().stage().object(chooserId)->currentItem, 1);
    const std::optional<StoreValue> unit = run.store().read(QStringLiteral("periodoSelecionado"));
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(std::get<QString>(*unit), QStringLiteral("2"));

    run.course().stage().object(chooserId)->currentItem = 3;
    run.settle();
    EXPECT_EQ(chooser->currentIndex(), 3);
    EXPECT_EQ(std::get<QString>(*run.store().read(QStringLiteral("periodoSelecionado"))),
              QStringLiteral("2"))
        << "an entry set by the course is no choice of the learner's";
}

TEST(ViewTest, WithoutANameAFlickStaysOnTheStartPage) {
    CourseRun run;
    run.drag({{400, 300}, {330, 302}, {260, 304}, {200, 306}}, 16);
    EXPECT_EQ(run.course().page(), 1);
}

TEST(ViewTest, TheFeedbackClipShowsWhileItRunsAndRestsUnseen) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(8);
    run.settle();
    const ObjectId clip = run.id("aviso");
    auto burstSeen = [&run, clip] {
        const ObjectItem* item = run.app().stageView().itemOf(clip);
        return item && item->isVisible() && item->appearance().burst > 0;
    };
    EXPECT_FALSE(burstSeen());
    run.course().playClip(clip);
    for (int i = 0; i < 6; ++i)
        run.course().tick();
    run.settle();
    EXPECT_TRUE(burstSeen());
    for (int i = 0; i < 30; ++i)
        run.course().tick();
    run.settle();
    EXPECT_FALSE(run.course().stage().object(clip)->playing);
    EXPECT_FALSE(burstSeen());
}

TEST(ViewTest, AOneLetterBoxTakesTheNextLetterInPlaceOfItsOwn) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(28);
    run.settle();
    QLineEdit* box = run.lineEdit("texto28_1");
    ASSERT_NE(box, nullptr);
    run.tap(run.centreOf("texto28_1"));
    QCoreApplication::processEvents();
    typeKeys(box, QStringLiteral("F"));
    run.settle();
    run.tap(run.centreOf("texto28_1"));
    QCoreApplication::processEvents();
    typeKeys(box, QStringLiteral("v"));
    run.settle();
    EXPECT_EQ(run.course().stage().object(run.id("texto28_1"))->text, QStringLiteral("v"));
}

TEST(ViewTest, ABoxUnderTheHintsOverlayTakesNeitherPressesNorTyping) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(8);
    run.settle();
    QLineEdit* box = run.lineEdit("texto8_1");
    ASSERT_NE(box, nullptr);
    run.app().view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&run.app().view()));
    run.tap(run.centreOf("texto8_1"));
    // An embedded widget's focus is its proxy's focus in the scene.
    auto boxFocused = [&run, box] {
        return run.app().view().scene()->focusItem() == box->graphicsProxyWidget();
    };
    ASSERT_TRUE(boxFocused());
    run.tap(run.centreOf("dicas8_bt"));
    ASSERT_TRUE(run.course().hintsOpen);
    EXPECT_FALSE(boxFocused()) << "the box gives up the focus to a press elsewhere";
    run.tap(run.centreOf("texto8_1"));
    EXPECT_FALSE(boxFocused()) << "the overlay lies over the box";
    // Keys go where the window sends them: to the scene's focus item, if any.
    typeKeys(&run.app().view(), QStringLiteral("x"));
    run.settle();
    EXPECT_EQ(run.course().stage().object(run.id("texto8_1"))->text, QString());
}

// The tick rests on a page where nothing moves, and the next input wakes it at once.
TEST(ViewTest, TheTickRestsWhileNothingChangesAndWakesAtInput) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(8);
    run.tap(QPointF(240, 400));
    EXPECT_TRUE(QTest::qWaitFor([&run] { return !run.app().ticking(); }, 2000));
    const QPointF hints = run.onViewport(run.centreOf("dicas8_bt"));
    QTest::mousePress(run.app().view().viewport(), Qt::LeftButton, {}, hints.toPoint());
    EXPECT_TRUE(run.app().ticking());
    QTest::mouseRelease(run.app().view().viewport(), Qt::LeftButton, {}, hints.toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&run] { return !run.app().ticking(); }, 2000));
    EXPECT_TRUE(run.course().hintsOpen);
}

// The menu button leads to the unit menu, whose first tick hides the home and menu
// buttons: the frame after the press already shows them hidden.
TEST(ViewTest, TheUnitMenuNeverShowsTheHomeAndMenuButtons) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().swipe(-1);
    run.tap(run.centreOf("botao"));
    ASSERT_EQ(run.course().page(), 3);
    const QPointF menu = run.onViewport(run.centreOf("menu_bt"));
    QTest::mousePress(run.app().view().viewport(), Qt::LeftButton, {}, menu.toPoint());
    QCoreApplication::processEvents();
    ASSERT_EQ(run.course().page(), 2);
    for (const char* name : {"home_bt", "menu_bt"}) {
        const ObjectId id = run.id(name);
        const QGraphicsItem* item = run.app().stageView().itemOf(id);
        const QGraphicsItem* picture = run.app().stageView().pictureOf(id);
        EXPECT_FALSE((item && item->isVisible()) || (picture && picture->isVisible())) << name;
    }
}

}  // namespace
}  // namespace cuaderno

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
