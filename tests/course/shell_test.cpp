/*
 * Runs the course through taps, swipes, typing and ticks against a memory store, and checks the
 * page reached, the handlers attached, the counters and what was stored. The fixture registers the
 * pages but does not launch, so a test can first write the saved state that it needs. With a text
 * stored under nome, a swipe of -1 on page 1 leads to the page stored under frame, or to page 2
 * when that value is unusable. The last test needs no sequencer: it works out pages ahead from
 * numbers alone.
 */
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "shell/shell_pages.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cuaderno {
namespace {

class Course : public ::testing::Test {
  protected:
    void SetUp() override {
        course = std::make_unique<PageSequencer>(content, store, sound);
        pages = registerCoursePages(*course);
    }
    QPointF centre(const char* name) {
        return course->object(QString::fromLatin1(name)).rect.center();
    }
    void tap(const char* name) {
        course->pointerDown(centre(name));
        course->pointerUp(centre(name));
    }

    const CourseContent& content = loadedCourse();
    MemoryStore store;
    TestSoundSystem sound;
    // Members are destroyed in reverse order, so pages goes before the sequencer it was registered
    // with, and the sequencer before the store and the sound system it was given.
    std::unique_ptr<PageSequencer> course;
    std::unique_ptr<CoursePages> pages;
};

TEST_F(Course, TheHomeButtonRunsTheStartPageAgainWithoutDoublingAHandler) {
    store.write("nome", QStringLiteral("Ana"));
    store.write("frame", qint64(2));
    course->launch();
    course->swipe(-1);
    tap("botao");
    ASSERT_EQ(course->page(), 3);
    tap("home_bt");
    ASSERT_EQ(course->page(), 1);
    // The start page has now been entered twice, with pages 2 and 3 in between. A handler attached
    // again instead of replaced would be listed twice here, and one left behind by those pages
    // would show as well.
    const QStringList expected = {"cabecalhoClick"};
    EXPECT_EQ(course->handlers().names(EventKind::PointerDown), expected);
    EXPECT_EQ(course->handlers().names(EventKind::Tick), (QStringList{"loop2", "loop"}));
    EXPECT_EQ(course->handlers().names(EventKind::Swipe), QStringList{"proximo"});
    EXPECT_EQ(sound.log.back(), QStringLiteral("play PASSAR"));
}

// What follows the pointer (a dragged tile, say) must never be sent to a place that is
// no number, and no object holds such a place.
TEST_F(Course, APointerPositionThatIsNoNumberTouchesAndMovesNothing) {
    course->launch();
    std::vector<Event> seen;
    course->handlers().attach(EventKind::PointerDown, QStringLiteral("probe"),
                              [&seen](const Event& e) { seen.push_back(e); });
    // The last good position lies on a button on purpose: if a bad press fell back to it when
    // looking for its target, the event would name that button and not kNoObject.
    const QPointF start = centre("credito_bt");
    course->pointerMove(start);
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    for (const QPointF at : {QPointF(nan, nan), QPointF(nan, start.y()), QPointF(start.x(), inf)}) {
        course->pointerMove(at);
        EXPECT_EQ(course->pointer(), start);
        course->pointerDown(at);
        course->pointerUp(at);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().target, kNoObject);
        EXPECT_EQ(seen.back().position, start);
        EXPECT_EQ(course->pointer(), start);
    }
    EXPECT_FALSE(course->stage().isShown(course->id(u"creditos_mc")));
}

TEST_F(Course, EveryEventCommitsWhatItChanged) {
    course->launch();
    course->typed(course->id(u"nome_tx"), QStringLiteral("Íñigo"));
    EXPECT_EQ(store.pending, 0);
    tap("nome_bt");
    EXPECT_EQ(store.pending, 0);
    EXPECT_EQ(store.committed.value("nome"), StoreValue(QStringLiteral("Íñigo")));
}

}  // namespace
}  // namespace cuaderno

namespace cuaderno {
namespace {

// Values that a damaged or foreign store could hold where they drive the course.
TEST_F(Course, UnusableStoredValuesReadAsAbsentAndAreNotRewritten) {
    // The first four entries are unusable: frame must be a whole number, not a text, and points
    // must be the text of a whole number, with no blank before it. The last two are good: -12
    // shows that a negative total is read, and the name lets the swipe leave page 1.
    const std::pair<const char*, StoreValue> stored[] = {
        {"frame", QStringLiteral("37")},
        {"pontoValor", QStringLiteral("abc")},
        {"pontoValor2", qint64(5)},
        {"pontoValor3", QStringLiteral(" 7")},
        {"pontoValor4", QStringLiteral("-12")},
        {"nome", QStringLiteral("Ana")},
    };
    for (const auto& [key, value] : stored)
        store.write(key, value);
    store.commit();
    course->launch();
    for (int unit = 1; unit <= 3; ++unit) {
        EXPECT_EQ(course->counters().value(unit), 0) << unit;
        EXPECT_EQ(course->object(PointCounters::fieldName(unit)).text, QStringLiteral("0")) << unit;
    }
    EXPECT_EQ(course->counters().value(4), -12);
    course->swipe(-1);
    EXPECT_EQ(course->page(), 2) << "a resume page that is not a whole number leaves the menu";
    // A tick runs before the store is compared, so that a rewrite made by a tick handler would be
    // caught too.
    course->tick();
    for (const auto& [key, value] : stored)
        EXPECT_EQ(store.read(key), value) << key;

    // Whole numbers, but no pages to resume: 1 is the start page itself, and 0, 91 and -3 lie
    // outside the course's 1 to 90.
    for (const qint64 page : {qint64(1), qint64(0), qint64(91), qint64(-3)}) {
        store.write("frame", page);
        course->timeline().goTo(1);
        course->swipe(-1);
        EXPECT_EQ(course->page(), 2) << page;
        EXPECT_EQ(store.read("frame"), StoreValue(page));
    }
}

TEST_F(Course, OnlyTheShownPagesHandlersAct) {
    store.write("nome", QStringLiteral("Ana"));
    course->launch();
    course->swipe(-1);
    // The id is kept because entering page 2 again makes a new chooser, and the old one is needed
    // below.
    const ObjectId chooser = course->menu.chooser;
    // Choices count from 0, so choice 1 is unit 2: its cover is page 25, and the store holds "2".
    course->chose(chooser, 1);
    tap("botao");
    EXPECT_EQ(course->page(), 25);
    // The earlier entry's chooser is gone with its handler: nothing it did can run again.
    course->timeline().goTo(2);
    EXPECT_EQ(course->stage().object(chooser), nullptr);
    course->chose(chooser, 3);
    EXPECT_EQ(store.read("periodoSelecionado"), StoreValue(QStringLiteral("2")));
}

TEST_F(Course, TheExitNoticeCanBeCancelled) {
    course->launch();
    bool ended = false;
    course->setEndRoutine([&ended] { ended = true; });
    bool cancel = true;
    // The receiver reads cancel through a reference, so the same receiver refuses the first
    // request and lets the second pass.
    course->addExitReceiver([&cancel](ExitNotice& notice) { notice.cancelled = cancel; });
    course->requestExit();
    EXPECT_FALSE(ended);
    EXPECT_FALSE(course->ended());
    cancel = false;
    course->requestExit();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(course->ended());
}

}  // namespace
}  // namespace cuaderno

namespace cuaderno {
namespace {

// A learner is never left on the start page with neither a way to enter a name nor
// a way to leave: the panel shows exactly while a swipe is refused for want of a name.
TEST_F(Course, TheNamePanelShowsWhileNoNameIsStored) {
    // The two outcomes are opposites in every row. Only a text under nome decides them;
    // primeiroacesso changes neither.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, StoreValue>> stored;
        bool panelShown;
        bool swipeLeavesThePage;
    };
    const Case cases[] = {
        {"empty store", {}, true, false},
        {"the flag alone", {{"primeiroacesso", true}}, true, false},
        {"the flag and a name that is not a text",
         {{"primeiroacesso", true}, {"nome", true}},
         true,
         false},
        {"the flag and the name",
         {{"primeiroacesso", true}, {"nome", QStringLiteral("Ana")}},
         false,
         true},
        {"the name alone", {{"nome", QStringLiteral("Ana")}}, false, true},
        {"a name that is not a text", {{"nome", qint64(7)}}, true, false},
    };
    for (const Case& c : cases) {
        MemoryStore fresh;
        for (const auto& [key, value] : c.stored)
            fresh.write(key, value);
        PageSequencer sequencer(content, fresh, sound);
        auto registered = registerCoursePages(sequencer);
        sequencer.launch();
        EXPECT_EQ(sequencer.stage().isShown(sequencer.id(u"nome_mc")), c.panelShown) << c.what;
        sequencer.swipe(-1);
        EXPECT_EQ(sequencer.page() == 2, c.swipeLeavesThePage) << c.what;
    }
}

// What the application draws ahead: the pages one move leads to, the likeliest last.
TEST_F(Course, ThePagesOneMoveAwayFollowTheButtonsTheSwipeRulesAndTheUnitChosen) {
    store.write("nome", QStringLiteral("Ana"));
    store.write("frame", qint64(2));
    course->launch();
    EXPECT_EQ(pagesOneMoveFrom(*course), std::vector<int>{2});
    course->swipe(-1);
    ASSERT_EQ(course->page(), 2);
    EXPECT_EQ(pagesOneMoveFrom(*course), (std::vector<int>{1, 3}));
    course->chose(course->menu.chooser, 2);
    EXPECT_EQ(pagesOneMoveFrom(*course), (std::vector<int>{1, 47})) << "the chosen unit's cover";
    // Pages 3 and 25 are unit covers, so the only swipe from them goes forward, and 25 does not
    // lead back to 24. Pages 24 and 90 end their units, so the page before is the only swipe left
    // and comes last.
    const std::pair<int, std::vector<int>> cases[] = {
        {3, {1, 2, 4}}, {24, {1, 2, 23}}, {25, {1, 2, 26}}, {90, {1, 2, 89}}};
    for (const auto& [page, expected] : cases) {
        course->timeline().goTo(page);
        EXPECT_EQ(pagesOneMoveFrom(*course), expected) << "from page " << page;
    }
}

// And ahead of forward swipes: they stop where a swipe stops, at a unit's end and at the menu.
TEST(SwipesAhead, StopWhereTheSwipeRulesStopThem) {
    // A key holds the starting page and the most swipes to follow. From 21 with 5 the unit's end
    // stops the list at 24; from 3 with 2 the limit stops it at page 5.
    const std::pair<std::pair<int, int>, std::vector<int>> cases[] = {
        {{1, 5}, {2}},           {{2, 5}, {}},  {{3, 2}, {4, 5}},
        {{21, 5}, {22, 23, 24}}, {{24, 5}, {}}, {{88, 5}, {89, 90}}};
    for (const auto& [from, expected] : cases)
        EXPECT_EQ(pagesSwipedForwardFrom(from.first, from.second), expected) << from.first;
    EXPECT_EQ(unitOf(2), 0);
    EXPECT_EQ(unitOf(24), 1);
    EXPECT_EQ(unitOf(25), 2);
    EXPECT_EQ(unitOf(90), 4);
    EXPECT_EQ(unitCover(unitOf(46) + 1), 47);
    EXPECT_EQ(unitCover(5), 0) << "no unit after the last";
}

}  // namespace
}  // namespace cuaderno
