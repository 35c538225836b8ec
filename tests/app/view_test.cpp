/*
 * Runs the whole application in a window and checks that the course, the view and the store agree.
 * A test starts a CourseRun, with or without a learner's name, and reaches its page by a flick, by
 * the timeline or by the stored page. It then presses, drags, types or changes a stage object, and
 * settles the run before it compares the object on the stage with the item or widget that shows it
 * and, where something is saved, with the store. Positions are in page units, 480 by 800, whatever
 * the window's size. The program's own main sets up the QApplication that the widgets need and the
 * Spanish texts that one test looks for.
 */
#include "app/application.h"
#include "app/qt_translations.h"
#include "app/silent_sound_system.h"
#include "app/sqlite_store.h"
#include "app/widget_pool.h"
#include "tests/app/course_run.h"
#include "tests/support/loaded_course.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// Enters text as an input method does, as one commit with no key events. sendEvent returns only
// once the target has handled the event, so the event can live on the stack. The signature matches
// that of typeKeys, so a table of cases can hold either function.
void commitText(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

// A run begun without a name opens on the panel that asks for one.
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
    // The geometry is in page units, not window pixels: 64 + 352 = 416 leaves 64 units on the
    // right of a page 480 wide, as much as on the left.
    EXPECT_EQ(field->graphicsProxyWidget()->geometry(), QRectF(64, 448, 352, 64));
    EXPECT_EQ(static_cast<CourseLineEdit*>(field)->characterLimit(), 40);
    // No item at all is expected here, which is more than a hidden one: itemOf gives null for an
    // object that the view has not had to show.
    EXPECT_EQ(view.itemOf(run.id("boasVindas")), nullptr) << "the welcome line waits for a name";
}

// QString compares code unit by code unit, so the two spellings of one name are unequal: the
// composed one has 5 units, the decomposed one 7. Both ways of typing must end in the composed
// form on the stage, in the field and in the store, or equal names would fail to match.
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
        // A new run for each case, because saving the name closes the panel that the next case
        // types into.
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
        // std::get throws if the store holds another type, so this line also checks that the name
        // is kept as a string.
        EXPECT_EQ(std::get<QString>(*stored), composed) << c.how;
        EXPECT_FALSE(field->graphicsProxyWidget()->isVisible()) << c.how << ": the panel closes";
    }
}

// The view writes the course's text into the field, and the learner's typing goes the other way.
// This test keeps the two apart: the course may set what it likes, while the limit and the caret
// belong to the typing.
TEST(ViewTest, TextFromTheCourseShowsWholeAndLeavesTheCaret) {
    CourseRun run;
    QLineEdit* field = run.nameField();
    ASSERT_NE(field, nullptr);
    typeKeys(field, QStringLiteral("Ana"));
    // The caret stands after the A. Setting the text of a line edit moves its caret to the end,
    // here 3, so a view that wrote back an equal text would be caught by the check for 1.
    field->setCursorPosition(1);
    run.settle();
    EXPECT_EQ(field->cursorPosition(), 1) << "an unchanged text keeps the caret";

    // 60 characters, 20 more than the field lets a learner type. QLineEdit's own maximum length
    // would cut a text set by the program as well, so the limit has to work on typed input alone.
    const QString longer(60, QLatin1Char('x'));
    run.course().stage().object(run.id("nome_tx"))->text = longer;
    run.settle();
    EXPECT_EQ(field->text(), longer) << "the limit is on typing only";
    typeKeys(field, QStringLiteral("y"));
    run.settle();
    EXPECT_EQ(field->text(), longer) << "typing never makes it longer still";

    // With the text emptied by the course there is room again: of 45 typed letters the first 40
    // stay and 5 are dropped.
    run.course().stage().object(run.id("nome_tx"))->text.clear();
    run.settle();
    typeKeys(field, QString(45, QLatin1Char('z')));
    run.settle();
    EXPECT_EQ(run.course().stage().object(run.id("nome_tx"))->text, QString(40, QLatin1Char('z')));
    EXPECT_EQ(field->text().size(), 40) << "typing stops at the limit once the text fits it";
}

// The limit counts characters after composing, not UTF-16 units. 39 letters and an emoji make 41
// units but 40 characters, so the emoji stays; 39 letters, an e and its accent also make 41 units,
// and compose to 40. After 40 letters the emoji is dropped as a whole, never halved. After 37,
// "ab" and the emoji fill the last three places and "cd" is lost.
TEST(ViewTest, TheLengthLimitKeepsWholeCharacters) {
    // The name field takes 40 characters; an emoji is two UTF-16 units, an accent
    // typed after its letter another one.
    const struct {
        const char* what;
        int before;
        QString typed;
        QString kept;
    } cases[] = {
        {"an emoji that fits", 39, QStringLiteral("🦜"), QStringLiteral("🦜")},
        {"an emoji that does not", 40, QStringLiteral("🦜"), QString()},
        {"a letter and its accent", 39, QStringLiteral("e\u0301"), QStringLiteral("é")},
        {"text cut after what fits", 37, QStringLiteral("ab🦜cd"), QStringLiteral("ab🦜")},
    };
    for (const auto& c : cases) {
        CourseRun run;
        QLineEdit* field = run.nameField();
        ASSERT_NE(field, nullptr);
        const QString letters(c.before, QLatin1Char('a'));
        commitText(field, letters);
        // The second commit arrives in one piece on top of the letters, so the cut has to fall
        // inside the committed string and not between two events.
        commitText(field, c.typed);
        run.settle();
        EXPECT_EQ(field->text(), letters + c.kept) << c.what;
        EXPECT_EQ(run.course().stage().object(run.id("nome_tx"))->text, letters + c.kept) << c.what;
    }
}

// Some Qt text classes take a string with tags for rich text and would show a bold x. The name has
// to come through the field, the course and the welcome line with its tags as plain characters.
TEST(ViewTest, MarkupInANameShowsLiterally) {
    CourseRun run;
    run.tap(run.centreOf("nome_tx"));
    typeKeys(run.nameField(), QStringLiteral("<b>x</b>"));
    run.settle();
    run.tap(run.centreOf("nome_bt"));
    // The press on nome_bt has to come first: without a saved name this same flick stays on page
    // 1.
    run.drag({{400, 300}, {330, 302}, {260, 304}, {200, 306}}, 16);
    ASSERT_EQ(run.course().page(), 2);
    const ObjectItem* welcome = run.app().stageView().itemOf(run.id("boasVindas"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->text(), QStringLiteral("Usuario(a):<b>x</b>"));
}

// The page keeps its proportions in the window, so its scale is the smaller of the two ratios and
// the rest of the window is margin. A mistake in the scale or in the margin's offset would move
// the position that the course gets.
TEST(ViewTest, PressesArriveAtTheirPagePositionAtEverySize) {
    CourseRun run;
    const std::vector<QSize> sizes = {
        {480, 800}, {960, 1600}, {1000, 900}, {500, 1400}, {333, 517}};
    // Two of the points lie close to an edge or a corner of the page, where an error in the scale
    // or the offset shows most or would push the press off the page.
    const std::vector<QPointF> points = {{30, 330}, {470, 795}, {2, 90}};
    for (const QSize& size : sizes) {
        run.app().view().resize(size);
        run.settle();
        for (const QPointF& point : points) {
            run.tap(point);
            const QPointF seen = run.course().pointer();
            // Within half a pixel of where it was aimed: the page sits on whole pixels.
            const double halfPixel = 0.5 / std::min(size.width() / 480.0, size.height() / 800.0);
            // At 333 by 517 the scale is the smaller of 0.694 and 0.646, so half a pixel is 0.77
            // page units; at 960 by 1600 the scale is 2 and the tolerance falls to 0.25.
            EXPECT_NEAR(seen.x(), point.x(), halfPixel) << size.width() << "x" << size.height();
            EXPECT_NEAR(seen.y(), point.y(), halfPixel) << size.width() << "x" << size.height();
        }
    }
}

// Speed alone parts the first two cases: the same track, 200 units to the left, has steps of 16 ms
// in one and of 300 ms in the other. The vertical case is fast but moves only 3 units sideways.
TEST(ViewTest, FlicksTurnThePageAndSlowDragsDoNot) {
    struct Case {
        const char* name;
        bool toMenuFirst;
        std::vector<QPointF> track;
        quint64 stepMs;
        int expectedPage;
    };
    const std::vector<QPointF> leftward = {{400, 400}, {340, 402}, {260, 405}, {200, 406}};
    // Acceder, the menu's push button, lies at (140, 590, 200, 44).
    const std::vector<QPointF> fromButton = {{200, 612}, {150, 614}, {90, 616}, {60, 616}};
    const std::vector<Case> cases = {
        {"flick", false, leftward, 16, 2},
        {"slow drag", false, leftward, 300, 1},
        {"vertical flick", false, {{240, 600}, {242, 500}, {243, 400}}, 16, 1},
        {"tap on the push button", true, {{200, 612}}, 16, 3},
        // The button acts at the press; the flick that goes on from it is no swipe.
        {"flick from the push button", true, fromButton, 16, 3},
    };
    for (const Case& c : cases) {
        CourseRun run(QStringLiteral("Ana"));
        ASSERT_EQ(run.course().page(), 1) << c.name;
        // The push button is on page 2, so its cases first flick there; their own track then
        // starts on the button. A tap and a flick from it must both end on page 3.
        if (c.toMenuFirst) {
            run.drag(leftward, 16);
            ASSERT_EQ(run.course().page(), 2) << c.name;
            ASSERT_NE(run.app().stageView().widgetOf(run.course().menu.button), nullptr);
        }
        run.drag(c.track, c.stepMs);
        EXPECT_EQ(run.course().page(), c.expectedPage) << c.name;
    }
}

// A tile or a sound button takes the press for itself, however fast the pointer then moves. The
// third case is the counterpart: a flick of much the same length from the artwork does turn the
// page, to 8, so the first two do not pass merely because page 7 ignores flicks.
TEST(ViewTest, AFlickThatStartsOnATileOrASoundButtonNeverTurnsThePage) {
    struct Case {
        const char* name;
        std::vector<QPointF> track;
        int expectedPage;
    };
    // Page 7: tile palavra7_2 at (98, 622, 100, 28), the sound button at (20, 176, 64, 64).
    const std::vector<Case> cases = {
        {"flick from a tile", {{148, 636}, {220, 638}, {300, 640}, {360, 640}}, 7},
        {"flick from the sound button", {{52, 208}, {130, 210}, {210, 212}, {290, 212}}, 7},
        {"flick from the artwork", {{420, 560}, {340, 562}, {260, 564}, {200, 565}}, 8},
    };
    for (const Case& c : cases) {
        CourseRun run(QStringLiteral("Ana"));
        // Must be written before the flick: with 7 stored under "frame", the flick that otherwise
        // leads from page 1 to page 2 lands on page 7.
        run.store().write(QStringLiteral("frame"), qint64(7));
        run.drag({{400, 400}, {340, 402}, {260, 405}, {200, 406}}, 16);
        ASSERT_EQ(run.course().page(), 7) << c.name;
        run.drag(c.track, 16);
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
    // The list is a window of its own inside Qt. It has a proxy only if it is embedded in the
    // scene; opened as a desktop window it would give null here.
    QGraphicsProxyWidget* list = chooser->view()->window()->graphicsProxyWidget();
    ASSERT_NE(list, nullptr) << "the list is part of the scene";
    EXPECT_TRUE(QRectF(0, 0, 480, 800).contains(list->sceneBoundingRect()))
        << "the list lies inside the page";

    // The course notes where a press reaches it, so an unchanged pointer shows that the press at
    // (40, 300) went no further than the list.
    const QPointF before = run.course().pointer();
    run.tap({40, 300});
    EXPECT_EQ(run.course().pointer(), before) << "a press while the list is open is the list's";
    EXPECT_FALSE(chooser->popupOpen()) << "and it closes the list";

    run.tap({370, 770});
    ASSERT_TRUE(chooser->popupOpen());
    // Rows count from 0 and units from 1: row 1 is stored as the string "2".
    chooser->view()->setCurrentIndex(chooser->model()->index(1, 0));
    QTest::keyClick(chooser->view(), Qt::Key_Return);
    run.settle();
    EXPECT_EQ(run.course().stage().object(chooserId)->currentItem, 1);
    const std::optional<StoreValue> unit = run.store().read(QStringLiteral("periodoSelecionado"));
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(std::get<QString>(*unit), QStringLiteral("2"));

    // Sets the entry from the course's side. The widget has to follow to row 3 while the store
    // keeps "2"; were the change taken for a pick, the store would change with it.
    run.course().stage().object(chooserId)->currentItem = 3;
    run.settle();
    EXPECT_EQ(chooser->currentIndex(), 3);
    EXPECT_EQ(std::get<QString>(*run.store().read(QStringLiteral("periodoSelecionado"))),
              QStringLiteral("2"))
        << "an entry set by the course is no choice of the learner's";
}

// The track is the one that reaches page 2 in the markup test, where a name was saved first. The
// missing name is the only thing that holds it back.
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
    // The item is looked up anew at each call, since it may be made or dropped between calls; no
    // item counts as unseen. Being visible is not enough: the burst must be above 0, so a clip at
    // rest counts as unseen too.
    auto burstSeen = [&run, clip] {
        const ObjectItem* item = run.app().stageView().itemOf(clip);
        return item && item->isVisible() && item->appearance().burst > 0;
    };
    EXPECT_FALSE(burstSeen());
    // The ticks are given by hand, so the clip advances without waiting for a clock: after 6 it is
    // under way and seen, and after 30 more it has stopped and is unseen again.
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

// The result has no item when the page is entered and gets one only after the six letters and a
// tick. An item made that late still has to take its height in the stack from its object, above
// the label rotulo_vidas.
TEST(ViewTest, ATextFirstSetAfterEntryShowsInItsPlaceInTheStack) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(9);
    run.settle();
    const ObjectId result = run.id("resultado9");
    EXPECT_EQ(run.app().stageView().itemOf(result), nullptr);
    for (const char* key : {"b9", "c9", "d9", "f9", "g9", "h9"})
        run.tap(run.centreOf(key));
    run.course().tick();
    run.settle();
    const ObjectItem* box = run.app().stageView().itemOf(result);
    const ObjectItem* below = run.app().stageView().itemOf(run.id("rotulo_vidas"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_GT(box->zValue(), below->zValue());
}

// Simply refusing a letter in a full box would leave the F. The second tap and letter must replace
// it, and the v stays in lower case as typed.
TEST(ViewTest, AOneLetterBoxTakesTheNextLetterInPlaceOfItsOwn) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(28);
    run.settle();
    QLineEdit* box = run.lineEdit("texto28_1");
    ASSERT_NE(box, nullptr);
    run.tap(run.centreOf("texto28_1"));
    // Lets work that the press has queued run before the key arrives.
    QCoreApplication::processEvents();
    typeKeys(box, QStringLiteral("F"));
    run.settle();
    run.tap(run.centreOf("texto28_1"));
    QCoreApplication::processEvents();
    typeKeys(box, QStringLiteral("v"));
    run.settle();
    EXPECT_EQ(run.course().stage().object(run.id("texto28_1"))->text, QStringLiteral("v"));
}

// A line edit has a minimum size of its own, and its proxy would grow to that if nothing lifted
// it. The box would then cover more than the rectangle laid out for it.
TEST(ViewTest, AnswerBoxesTakeTheSizeOfTheirLayoutInsideThePage) {
    CourseRun run(QStringLiteral("Ana"));
    const QRectF page(0, 0, 480, 800);
    // Each pair is a page and its number of boxes. Only the first is written out as std::pair,
    // which is enough for the list's type to be deduced.
    for (const auto& [number, boxes] : {std::pair{6, 4}, {35, 6}, {57, 4}, {8, 4}}) {
        run.course().timeline().goTo(number);
        run.settle();
        for (int k = 1; k <= boxes; ++k) {
            // Gives names such as texto35_6. The array has to stay in a variable, because the
            // pointers from constData below are valid only while it lives.
            const QByteArray name = QStringLiteral("texto%1_%2").arg(number).arg(k).toUtf8();
            QLineEdit* box = run.lineEdit(name.constData());
            ASSERT_NE(box, nullptr) << name.constData();
            const QRectF laidOut = run.course().stage().object(run.id(name.constData()))->rect;
            EXPECT_EQ(box->graphicsProxyWidget()->geometry(), laidOut) << name.constData();
            EXPECT_TRUE(page.contains(box->graphicsProxyWidget()->geometry())) << name.constData();
        }
    }
}

// The box is tried three ways while the hints are open: by a press on it, by keys sent to the
// window, and by Tab. Closing the overlay must then give the boxes back.
TEST(ViewTest, ABoxUnderTheHintsOverlayTakesNeitherPressesNorTyping) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(8);
    run.settle();
    QLineEdit* box = run.lineEdit("texto8_1");
    ASSERT_NE(box, nullptr);
    // Focus inside a scene takes effect only in an active window, so the test waits for that
    // before it trusts any focus check.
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

    // Nor does the keyboard reach a box under the overlay, by Tab or by typing.
    for (int i = 0; i < 6; ++i) {
        // Six Tabs outnumber the page's four boxes, and each is followed by a letter, so a box
        // that took the focus even for one step would keep a y.
        QTest::keyClick(&run.app().view(), Qt::Key_Tab);
        typeKeys(&run.app().view(), QStringLiteral("y"));
        run.settle();
    }
    for (const char* name : {"texto8_1", "texto8_2", "texto8_3", "texto8_4"}) {
        EXPECT_EQ(run.course().stage().object(run.id(name))->text, QString()) << name;
        EXPECT_FALSE(run.lineEdit(name)->hasFocus()) << name;
    }

    run.tap(run.centreOf("dicas_mc.voltar_bt"));
    run.tap(run.centreOf("texto8_2"));
    ASSERT_TRUE(run.lineEdit("texto8_2")->graphicsProxyWidget()->hasFocus())
        << "once the overlay is closed the boxes take the focus again";
    typeKeys(&run.app().view(), QStringLiteral("z"));
    run.settle();
    EXPECT_EQ(run.course().stage().object(run.id("texto8_2"))->text, QStringLiteral("z"));
}

TEST(ViewTest, AnOpenChooserListLiesAboveTheWholeMenu) {
    CourseRun run(QStringLiteral("Ana"));
    run.drag({{400, 400}, {340, 402}, {260, 405}, {200, 406}}, 16);
    ASSERT_EQ(run.course().page(), 2);
    auto* chooser =
        dynamic_cast<CourseChooser*>(run.app().stageView().widgetOf(run.course().menu.chooser));
    ASSERT_NE(chooser, nullptr);
    const ObjectItem* card = run.app().stageView().itemOf(run.course().menu.summary);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->appearance().edge.isValid()) << "the summary has no border";

    // The chooser says that it opens: an arrow in ink at its right end.
    const QImage face = chooser->grab().toImage();
    int inked = 0;
    // Counts dark pixels in 32 columns near the right end, without the last 8: on a face 200
    // pixels wide these are columns 160 to 191.
    for (int x = face.width() - 40; x < face.width() - 8; ++x) {
        for (int y = 0; y < face.height(); ++y)
            inked += qGray(face.pixel(x, y)) < 100;
    }
    EXPECT_GT(inked, 10);

    run.tap(run.centreOf("sumario_obj"));
    ASSERT_TRUE(chooser->popupOpen());
    QGraphicsProxyWidget* list = chooser->view()->window()->graphicsProxyWidget();
    ASSERT_NE(list, nullptr);
    const QRectF shown = list->sceneBoundingRect();
    const QRectF summary = run.course().stage().object(run.course().menu.summary)->rect;
    // The precondition of the loop below: if list and summary did not overlap, the stacking checks
    // would pass without showing anything.
    ASSERT_TRUE(shown.intersects(summary)) << "the list reaches down over the summary";
    // Each entry's middle shows the list, whatever page object lies there.
    for (int entry = 0; entry < 4; ++entry) {
        const QRect row = chooser->view()->visualRect(chooser->model()->index(entry, 0));
        // The row's middle goes from the list's view to its window, and from there through the
        // proxy to the scene.
        const QPointF middle =
            list->mapToScene(chooser->view()->mapTo(chooser->view()->window(), row.center()));
        // items() lists what lies at a point from the top down, so the first one is what the
        // learner sees there. The list's proxy or something within it both count.
        const QList<QGraphicsItem*> there = run.app().view().scene()->items(middle);
        ASSERT_FALSE(there.isEmpty());
        EXPECT_TRUE(there.front() == list || list->isAncestorOf(there.front())) << entry;
    }
}

// A name too long for its place is set smaller and also ends in an ellipsis, but only in what the
// item shows. The object's text and the stored name keep all 40 characters.
TEST(ViewTest, ALongNameStaysInsideItsPlaces) {
    const QString name = QStringLiteral("María Guadalupe Fernández de la Santísima");
    ASSERT_EQ(name.size(), 41);
    const QString typed = name.left(40);  // as much as the name field takes
    CourseRun run(typed);
    run.course().timeline().goTo(24);
    run.course().stage().show(run.id("boasVindas"));
    run.settle();
    struct Place {
        const char* field;
        std::vector<const char*> neighbours;
    };
    for (const Place& place :
         std::vector<Place>{{"boasVindas", {"pontoTx", "sair_bt"}}, {"texto24_1", {}}}) {
        const DisplayObject& object = *run.course().stage().object(run.id(place.field));
        // endsWith and not equality, because the welcome line puts "Usuario(a):" before the name.
        EXPECT_TRUE(object.text.endsWith(typed)) << place.field << ": the course keeps it whole";
        const ObjectItem* item = run.app().stageView().itemOf(object.id);
        ASSERT_NE(item, nullptr) << place.field;
        // textRect is in the item's own coordinates; mapped to the scene it can be compared with
        // the rectangles of the page's objects.
        const QRectF text = item->mapRectToScene(item->textRect());
        EXPECT_TRUE(object.rect.contains(text)) << place.field;
        EXPECT_TRUE(QRectF(0, 0, 480, 800).contains(text)) << place.field;
        for (const char* neighbour : place.neighbours) {
            EXPECT_FALSE(text.intersects(run.course().stage().object(run.id(neighbour))->rect))
                << place.field << " runs under " << neighbour;
        }
        EXPECT_LT(item->shownFontSize(), object.look.fontSize) << place.field << " is set smaller";
        EXPECT_TRUE(item->shownText().endsWith(QChar(0x2026))) << place.field;
    }
    const std::optional<StoreValue> stored = run.store().read(QStringLiteral("nome"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(std::get<QString>(*stored), typed);

    // A short name shows as laid out.
    CourseRun shorter(QStringLiteral("Ana"));
    shorter.course().timeline().goTo(24);
    shorter.settle();
    const ObjectItem* item = shorter.app().stageView().itemOf(shorter.id("texto24_1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shownText(), QStringLiteral("Ana"));
    EXPECT_EQ(item->shownFontSize(), 30);
}

TEST(ViewTest, TheTextFieldsMenuIsInSpanish) {
    CourseRun run;
    // createStandardContextMenu hands the menu over to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(run.nameField()->createStandardContextMenu());
    QStringList texts;
    // A std::function, because the lambda calls itself by name to go down into submenus.
    std::function<void(const QMenu*)> collect = [&](const QMenu* m) {
        for (const QAction* action : m->actions()) {
            if (!action->text().isEmpty())
                texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
            if (action->menu())
                collect(action->menu());
        }
    };
    collect(menu.get());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.contains(QStringLiteral("Copiar"))) << qPrintable(texts.join(", "));
    EXPECT_TRUE(texts.contains(QStringLiteral("Pegar"))) << qPrintable(texts.join(", "));
    for (const char* english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All",
                                "Insert Unicode control character"}) {
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
    }
}

// Options are real radio buttons in groups of their own: a press anywhere on an option's
// row picks it, the group's other option lets go, and none is left once the page is.
TEST(ViewTest, OptionsArePickedOnTheirWholeRowAndGoWithTheirPage) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(13);
    run.course().tick();
    run.settle();
    // Finds an option's button by its place: the visible radio button whose proxy sits exactly at
    // the object's top left corner. Hidden ones are passed over, since buttons can stay in the
    // scene unseen; null means that none is there.
    auto radio = [&run](const char* name) -> QRadioButton* {
        for (QGraphicsItem* item : run.app().view().scene()->items()) {
            auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
            auto* button = proxy ? qobject_cast<QRadioButton*>(proxy->widget()) : nullptr;
            if (button && proxy->isVisible() &&
                proxy->pos() == run.course().stage().object(run.id(name))->rect.topLeft())
                return button;
        }
        return nullptr;
    };
    QRadioButton* right = radio("rb2");
    QRadioButton* wrong = radio("rb1");
    ASSERT_TRUE(right && wrong);
    EXPECT_EQ(right->text(), QStringLiteral("b)"));
    EXPECT_TRUE(right->group() && right->group() == wrong->group());
    EXPECT_NE(right->group(), radio("rb2_2")->group());
    // Arial, or where it is missing the free face of the same widths.
    const QString face = QFontInfo(right->font()).family();
    EXPECT_TRUE(face == QLatin1String("Arial") || face == QLatin1String("Liberation Sans"))
        << face.toStdString();

    run.tap(run.centreOf("rb2") - QPointF(140, 0));  // on the button itself
    EXPECT_TRUE(right->isChecked());
    EXPECT_EQ(run.course().counters().value(1), 10);
    // The option's row starts at (195, 383): 30 units in lies on the label, 8 units in, as used
    // below, on the button.
    run.tap(QPointF(195 + 30, 383 + 10));  // on the label "a)"
    EXPECT_TRUE(wrong->isChecked());
    EXPECT_FALSE(right->isChecked());
    EXPECT_EQ(run.course().counters().value(1), 9);
    // The counter stood at 10 after rb2 and went to 9 with the change to rb1. Pressing rb1 again
    // has to leave it there, so only a change of option counts.
    run.tap(QPointF(195 + 8, 383 + 10));  // the option already picked: no pick
    EXPECT_EQ(run.course().counters().value(1), 9);
    EXPECT_EQ(run.store().read(QStringLiteral("valor13")), StoreValue(qint64(1)));

    run.course().timeline().goTo(14);
    run.course().tick();
    run.settle();
    // The buttons may remain in the scene after the page is left; what matters is that none of
    // them is visible.
    for (QGraphicsItem* item : run.app().view().scene()->items()) {
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (proxy && qobject_cast<QRadioButton*>(proxy->widget())) {
            EXPECT_FALSE(proxy->isVisible());
        }
    }

    // Where "b)" holds value 1 and "a)" on its left value 2, "b)" is still reachable.
    run.course().timeline().goTo(64);
    run.course().tick();
    run.settle();
    run.tap(QPointF(350 + 8, 490 + 10));
    EXPECT_EQ(run.store().read(QStringLiteral("valor64_3")), StoreValue(qint64(1)));
    EXPECT_EQ(run.course().counters().value(3), 10);
}

// The tick rests on a page where nothing moves, and the next input wakes it at once.
TEST(ViewTest, TheTickRestsWhileNothingChangesAndWakesAtInput) {
    CourseRun run(QStringLiteral("Ana"));
    run.course().timeline().goTo(8);
    run.tap(QPointF(240, 400));
    // qWaitFor keeps handling events until the condition holds, or gives up after 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&run] { return !run.app().ticking(); }, 2000));
    const QPointF hints = run.onViewport(run.centreOf("dicas8_bt"));
    // Press and release are sent one by one, straight to the viewport, so that ticking() can be
    // read between them, before any event loop gets to run.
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
    // Only the press is sent, and the run is not settled: the check is about the first state after
    // it, which later ticks could cover up.
    QTest::mousePress(run.app().view().viewport(), Qt::LeftButton, {}, menu.toPoint());
    QCoreApplication::processEvents();
    ASSERT_EQ(run.course().page(), 2);
    for (const char* name : {"home_bt", "menu_bt"}) {
        const ObjectId id = run.id(name);
        const QGraphicsItem* item = run.app().stageView().itemOf(id);
        const QGraphicsItem* picture = run.app().stageView().pictureOf(id);
        // An object may have an item, a picture, both or neither, and a missing one counts as
        // hidden. Checking the item alone would miss a button that is still drawn by its picture.
        EXPECT_FALSE((item && item->isVisible()) || (picture && picture->isVisible())) << name;
    }
}

// The frame that a page turn paints shows its fields and options as they are: once it is
// painted, nothing on a page that stands still is painted again.
TEST(ViewTest, APageOfFieldsOrOptionsIsPaintedOnceForItsTurn) {
    CourseRun run(QStringLiteral("Ana"));
    // Counts the paint events of the object it is installed on. Returning false passes each event
    // on, so the page is still painted.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    // A graphics view paints in its viewport, so that is where the filter belongs. count is
    // declared after run and destroyed before it, and Qt drops a filter whose object is gone.
    run.app().view().viewport()->installEventFilter(&count);
    for (int page : {5, 6, 13, 50}) {  // crossword cells, digits, options, options
        run.course().timeline().goTo(page);
        run.course().tick();
        run.app().sync();
        // Reset after the sync, so only what is painted from here on counts. The wait lets the
        // first paint through, and the ten rounds that follow give a second one, queued by a field
        // or option that changed late, the chance to show up.
        count.paints = 0;
        ASSERT_TRUE(QTest::qWaitFor([&count] { return count.paints > 0; }, 2000));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(count.paints, 1) << "page " << page;
    }
}

}  // namespace
}  // namespace cuaderno

// GoogleTest comes first and takes its own flags out of argv before Qt reads the rest. The
// QApplication has to exist before a test makes a widget, and it stays alive until all of them
// have run.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    // Must precede the tests: the context menu of the name field gets its Spanish entries from
    // these texts.
    cuaderno::installSpanishQtTexts(app);
    return RUN_ALL_TESTS();
}
