// The twelve drag-and-drop pages: their records against the fixed form of each page, every
// page played through as a learner would, and the layouts and stored values the kind
// refuses or ignores.
#include "pages/dragdrop/drag_drop_record.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/course_in_memory.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace cuaderno {
namespace {

// What one page's record must hold. Tiles are numbered from 1 by their place in homes, whose
// length is also the expected number of tiles.
struct PageForm {
    int page;
    std::vector<QPointF> homes;
    // Distractors are tiles that belong to no slot: dropping one on a slot costs the penalty and
    // sends it home.
    std::vector<int> distractors;  // tile numbers
    int slotCount;
    int award;
    int penalty;
    // With Snap a dropped tile moves to its slot's corner plus its own offset; with WhereLetGo it
    // stays where it was released.
    Placement placement;
    bool liftRule;
    bool hidesHints;
    bool onTiles;
    // Pages 65, 73, 80 and 87 name themselves here, and the earlier ones all name 7.
    int hintPage;
    bool hintsRaised;
    // Also the base name of a script file. Its number can differ from the page's: page 7 plays
    // audio6_1, page 80 audio79_1.
    const char* recording;
};

// Aggregate initialisation fills the fields by position, so a field added to PageForm in the
// middle shifts every entry of this table.
const std::vector<PageForm>& forms() {
    using P = Placement;
    static const std::vector<PageForm> table = {
        {7,
         {{7, 650}, {98, 622}, {52, 708}, {66, 680}},
         {},
         4,
         5,
         1,
         P::Snap,
         true,
         true,
         false,
         7,
         true,
         "audio6_1"},
        {14,
         {{229, 477}, {15, 518}, {52, 556}, {223, 518}, {69, 477}, {227, 556}},
         {5, 6},
         4,
         5,
         1,
         P::Snap,
         true,
         false,
         false,
         7,
         true,
         "audio14_1"},
        {21,
         {{98, 622}, {121, 653}, {98, 683}, {92, 711}},
         {},
         4,
         5,
         1,
         P::Snap,
         true,
         false,
         false,
         7,
         true,
         "audio20_1"},
        {29,
         {{98.15, 622.9}, {121, 653.25}, {98, 683.3}, {92.2, 711.65}},
         {},
         4,
         5,
         1,
         P::Snap,
         false,
         false,
         false,
         7,
         true,
         "audio29_1"},
        {36,
         {{206.4, 678.75}, {32, 543.85}, {36, 598.85}, {206.4, 543.85}},
         {},
         4,
         5,
         1,
         P::Snap,
         false,
         false,
         false,
         7,
         true,
         "audio36_1"},
        {43,
         {{96.45, 712.45}, {102, 619.1}, {121, 649.25}, {98, 679.3}},
         {},
         4,
         5,
         1,
         P::Snap,
         false,
         false,
         false,
         7,
         true,
         "audio42_1"},
        {51,
         {{74, 546}, {75, 637}, {182, 546}, {306, 544}, {309, 635}},
         {3, 5},
         1,
         10,
         10,
         P::WhereLetGo,
         true,
         false,
         false,
         7,
         true,
         "audio50_1"},
        {58,
         {{96.45, 712.45}, {102, 619.1}, {121, 649.25}, {98, 679.3}},
         {},
         4,
         5,
         10,
         P::Snap,
         false,
         false,
         false,
         7,
         true,
         "audio58_1"},
        {65,
         {{65, 654}, {46, 695}, {42, 566}, {7, 607}},
         {},
         4,
         5,
         10,
         P::Snap,
         true,
         true,
         false,
         65,
         true,
         "audio65_1"},
        {73,
         {{229, 660.25}, {48.65, 584.95}, {51.1, 661.6}, {229, 584.95}},
         {},
         4,
         5,
         10,
         P::Snap,
         true,
         true,
         true,
         73,
         false,
         "audio73_1"},
        {80,
         {{51, 661}, {229, 660}, {48, 584}, {229, 584}},
         {},
         4,
         5,
         10,
         P::Snap,
         true,
         true,
         true,
         80,
         true,
         "audio79_1"},
        {87,
         {{229, 660}, {51, 661}, {48, 584}, {229, 584}},
         {},
         4,
         5,
         10,
         P::Snap,
         true,
         true,
         true,
         87,
         true,
         "audio86_1"},
    };
    return table;
}

TEST(DragDropRecords, EveryPageHasItsFixedForm) {
    for (const PageForm& form : forms()) {
        SCOPED_TRACE(form.page);
        const DragDropRecord record = DragDropRecord::read(loadedCourse().page(form.page));
        // Must stop on a mismatch, because the loop below indexes homes by the record's tile
        // count.
        ASSERT_EQ(record.tileCount(), int(form.homes.size()));
        EXPECT_EQ(int(record.slotNames.size()), form.slotCount);
        for (int k = 1; k <= record.tileCount(); ++k) {
            const DragTile& tile = record.tiles[k - 1];
            EXPECT_EQ(tile.home, form.homes[k - 1]) << k;
            const bool distractor = std::find(form.distractors.begin(), form.distractors.end(),
                                              k) != form.distractors.end();
            EXPECT_EQ(tile.isDistractor(), distractor) << k;
            // Laid out at home, so that the first frame shows no jump.
            for (const ObjectLayout& o : loadedCourse().page(form.page).objects) {
                // The layout and the record hold the position separately, so they are matched by
                // tile name and compared.
                if (o.object.name == tile.name) {
                    EXPECT_EQ(o.object.rect.topLeft(), tile.home) << k;
                }
            }
        }
        EXPECT_EQ(record.award, form.award);
        EXPECT_EQ(record.penalty, form.penalty);
        EXPECT_EQ(record.placement, form.placement);
        EXPECT_EQ(record.liftRule, form.liftRule);
        EXPECT_EQ(record.setUpHidesHints, form.hidesHints);
        EXPECT_EQ(record.dragStartOnTiles, form.onTiles);
        EXPECT_EQ(record.hintPage, form.hintPage);
        EXPECT_EQ(record.hintsRaised, form.hintsRaised);
        EXPECT_EQ(record.recording, QString::fromLatin1(form.recording));
        // The directory macro and the pattern join into one string literal, and arg puts the
        // recording's name in place of %1.
        EXPECT_TRUE(
            QFile::exists(QStringLiteral(CUADERNO_SCRIPTS_DIR "/%1.txt").arg(record.recording)))
            << "a script for " << form.recording;
        // Page 51 is the exception in two ways: its tiles hang from the pointer by their top-left
        // corner, and the record sets no look for them.
        const bool pictures = form.page == 51;
        EXPECT_EQ(record.follow, pictures ? FollowAnchor::TopLeft : FollowAnchor::BottomMiddle);
        EXPECT_EQ(record.setsTileLook, !pictures);
        EXPECT_EQ(record.staysWhileHeld, form.page == 14);
        EXPECT_EQ(record.endsDragsOnAnyPage, form.page == 14);
        const QString n = QString::number(form.page);
        EXPECT_EQ(record.pageHandler, "pressionado" + n);
        // Page 7 keeps handler names with numbers of their own, arrasta1, solta1 and loop3, though
        // its page handler still follows the pattern as pressionado7.
        EXPECT_EQ(record.dragStartHandler, form.page == 7 ? "arrasta1" : "arrasta" + n);
        EXPECT_EQ(record.dropHandler, form.page == 7 ? "solta1" : "solta" + n);
        EXPECT_EQ(record.tickHandler, form.page == 7 ? "loop3" : "loop" + n);
    }
    const DragDropRecord fourteen = DragDropRecord::read(loadedCourse().page(14));
    // The offset is added to the slot's corner when a tile snaps, so tile 1 comes to rest 50 to
    // the right of it and 10 below. The last two tiles are the distractors, which never snap and
    // have no offset.
    const std::vector<QPointF> offsets = {{50, 10}, {0, 10}, {15, 10}, {15, 10}, {}, {}};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(fourteen.tiles[k].snapOffset, offsets[k]) << k + 1;
}

TEST(DragDropRecords, WordsOfTheRecordingsThatOtherPagesShare) {
    const std::map<int, QStringList> words = {
        {7, {"Hola", "llamo", "Roma", "doce"}},
        {21, {"libro", "goma", "ventana", "diez"}},
        {43, {"cocina", "cama", "sofá", "jardín"}},
        {80, {"la chaqueta", "la bufanda", "los guantes", "las botas"}},
        {87, {"la maleta", "el mapa", "la cámara", "los billetes"}},
    };
    for (const auto& [page, expected] : words) {
        // Texts are gathered in order of k, not of the layout. A missing object leaves the list
        // short, so the comparison below fails.
        QStringList shown;
        for (int k = 1; k <= 4; ++k) {
            const QString name = QStringLiteral("palavra%1_%2").arg(page).arg(k);
            for (const ObjectLayout& o : loadedCourse().page(page).objects) {
                if (o.object.name == name)
                    shown << o.object.text;
            }
        }
        EXPECT_EQ(shown, expected) << page;
    }
}

// A course of its own, with the page shown and its objects at hand.
class DragDropPages : public ::testing::TestWithParam<int>, protected CourseInMemory {
  protected:
    // Runs one tick after opening the page, so the tests begin from a page that has had its first
    // frame.
    void start() {
        startOn(GetParam());
        course->tick();
    }
    // Tiles and slots are indexed from 0 here, while failure messages print k + 1 to match the
    // numbers in the object names.
    const DisplayObject& tile(int k) { return course->object(record.tiles[k].name); }
    const DisplayObject& slot(int s) { return course->object(record.slotNames[s]); }
    // Holds tile k, carries it until it lies with its top-left corner at `corner`, lets go.
    void carry(int k, QPointF corner) {
        // The press lands on the tile's centre wherever it lies at that moment, so a tile can be
        // carried from its home or from a slot.
        course->pointerDown(tile(k).rect.center());
        const QSizeF size = tile(k).rect.size();
        // Turns the wanted corner into the pointer position that puts it there. A tile 80 wide and
        // 20 high, held by its bottom middle and bound for (100, 200), needs the pointer at (140,
        // 220); one held by its top-left corner needs it at (100, 200).
        const QPointF grip = record.follow == FollowAnchor::BottomMiddle
                                 ? QPointF(size.width() / 2, size.height())
                                 : QPointF(0, 0);
        course->pointerMove(corner + grip);
        // A frame runs with the pointer at its new place before the release, and another after it,
        // so callers read the settled result of the drop.
        course->tick();
        course->pointerUp(course->pointer());
        course->tick();
    }
    qint64 points() const { return pointsOfUnitWith(GetParam()); }

    const DragDropRecord record = DragDropRecord::read(loadedCourse().page(GetParam()));
};

TEST_P(DragDropPages, EachTileThatBelongsScoresOnceAndComesBackPlaced) {
    start();
    // Counts the tiles placed so far. It spaces them out in the basket and gives the expected
    // award at the end.
    int belonging = 0;
    for (int k = 0; k < record.tileCount(); ++k) {
        const DragTile& t = record.tiles[k];
        EXPECT_EQ(tile(k).rect.topLeft(), t.home) << k + 1;
        if (t.isDistractor())
            continue;
        ++belonging;
        // Copied by value, so the target stays fixed while the tile is carried.
        const QRectF target = slot(t.slot).rect;
        // Onto the slot's corner, or (one basket for all) one beside the other.
        const QPointF corner = record.placement == Placement::Snap
                                   ? target.topLeft()
                                   : target.topLeft() + QPointF(20 * belonging, 10);
        carry(k, corner);
        EXPECT_EQ(tile(k).rect.topLeft(), corner + t.snapOffset) << k + 1;
        // Only snapping pages mark a right drop with a green word and the slot's second frame.
        if (record.placement == Placement::Snap) {
            EXPECT_EQ(tile(k).textColor, 0x009900u) << k + 1;
            EXPECT_EQ(slot(t.slot).frame, 2) << k + 1;
        }
    }
    // Four tiles at 5 give 20 on page 7; three at 10 give 30 on page 51.
    EXPECT_EQ(points(), qint64(record.award) * belonging);

    // A distractor on a slot costs the penalty, and goes home.
    qint64 expected = points();
    // Runs after the right tiles are placed, so the penalties come off a known total: page 14 goes
    // from 20 to 19 and then 18, page 51 from 30 to 20 and then 10.
    for (int k = 0; k < record.tileCount(); ++k) {
        if (!record.tiles[k].isDistractor())
            continue;
        // Puts the tile's corner 10 above and left of the slot's centre, so the drop falls well
        // inside the slot. Slot 0 serves for every distractor, as these belong to none.
        carry(k, slot(0).rect.center() - QPointF(10, 10));
        expected -= record.penalty;
        EXPECT_EQ(points(), expected);
        EXPECT_EQ(tile(k).rect.topLeft(), record.tiles[k].home);
    }

    // Away and back, and after a restart: placed where they were, with no new award.
    for (bool restart : {false, true}) {
        if (restart) {
            // The pages go before the course they were registered with. Only these two are reset
            // here; the store is left alone, so the new course has to find the placements and
            // points in it.
            pages.reset();
            course.reset();
            start();
        } else {
            course->timeline().goTo(GetParam() + 1);
            course->timeline().goTo(GetParam());
            course->tick();
        }
        for (int k = 0; k < record.tileCount(); ++k) {
            const DragTile& t = record.tiles[k];
            if (t.isDistractor()) {
                EXPECT_EQ(tile(k).rect.topLeft(), t.home) << k + 1;
            } else if (record.placement == Placement::Snap) {
                // The snap offset must be applied again on return, or page 14's words would sit at
                // the bare corners of their slots.
                EXPECT_EQ(tile(k).rect.topLeft(), slot(t.slot).rect.topLeft() + t.snapOffset)
                    << k + 1;
            }
        }
        // Compared after the tick, so an award given again on showing the placed tiles would be
        // noticed.
        EXPECT_EQ(points(), expected) << (restart ? "after a restart" : "on the second visit");
    }
}

TEST_P(DragDropPages, TapsAndTheSoundButtonCostNothingWithTheTilesAtHome) {
    start();
    const QString button = QStringLiteral("botao%1_1").arg(GetParam());
    // One tap is on the sound button and the other at a fixed point near the bottom of the page;
    // neither may be taken for a drop.
    for (const QPointF at : {course->object(button).rect.center(), QPointF(440, 780)}) {
        course->pointerDown(at);
        course->pointerUp(at);
    }
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(sound.mediaOf(course->channel().current()), record.recording);
    // Each tile's coordinates are stored under its name followed by x and y. The key is there
    // although no tile has been carried yet.
    EXPECT_TRUE(store.contains(record.tiles[0].name + 'x'));

    // A tile taken up is drawn above the rest of the page, still below the header bar.
    course->pointerDown(tile(0).rect.center());
    // Read after the press, since taking a tile up changes the order, which runs from back to
    // front.
    const std::vector<ObjectId>& order = course->stage().stackingOrder();
    const auto at = [&order](ObjectId id) { return std::find(order.begin(), order.end(), id); };
    // The tile must come directly before the header bar: nothing else may lie between them, and
    // the bar stays on top.
    EXPECT_EQ(at(tile(0).id) + 1, at(course->id(u"cabecalho")));
}

// These are the pages of the forms table above; a page added to one list needs adding to the
// other.
INSTANTIATE_TEST_SUITE_P(AllTwelve, DragDropPages,
                         ::testing::Values(7, 14, 21, 29, 36, 43, 51, 58, 65, 73, 80, 87));

// A position counts only if both coordinates are usable. Tile 1 has text for x, tile 2 a NaN and
// tile 3 a value of a million, so all three fall back to home entirely: tile 1 shows y 650 despite
// its stored 700. Tile 4 mixes a whole number with a decimal, and both are accepted.
TEST(DragDropStore, UnusablePositionsReadAsAbsent) {
    MemoryStore store;
    store.write("palavra7_1x", QStringLiteral("7"));
    store.write("palavra7_1y", 700.0);
    store.write("palavra7_2x", std::numeric_limits<double>::quiet_NaN());
    store.write("palavra7_2y", 10.0);
    store.write("palavra7_3x", 1e6);
    store.write("palavra7_3y", 10.0);
    store.write("palavra7_4x", qint64(300));
    store.write("palavra7_4y", 500.5);
    TestSoundSystem sound;
    PageSequencer course(loadedCourse(), store, sound);
    const std::unique_ptr<CoursePages> pages = registerCoursePages(course);
    course.launch();
    // The positions are checked straight after the move to the page, before a tick, so they must
    // already be right on arrival.
    course.timeline().goTo(7);
    EXPECT_EQ(course.object(u"palavra7_1").rect.topLeft(), QPointF(7, 650));
    EXPECT_EQ(course.object(u"palavra7_2").rect.topLeft(), QPointF(98, 622));
    EXPECT_EQ(course.object(u"palavra7_3").rect.topLeft(), QPointF(52, 708));
    EXPECT_EQ(course.object(u"palavra7_4").rect.topLeft(), QPointF(300, 500.5));
    course.tick();
    // Falling back to home must not overwrite the unusable value, even once a frame has run.
    EXPECT_EQ(store.read("palavra7_1x"), StoreValue(QStringLiteral("7"))) << "left as it is";
}

// The page's content with one tile field changed.
PageContent withTile(int page, int tile, const char* field, QJsonArray value) {
    // A copy, so the shared loaded course stays unchanged for the other tests.
    PageContent content = loadedCourse().page(page);
    QJsonArray tiles = content.record.value("tiles").toArray();
    // Qt's JSON containers are values, so entry and tiles are copies as well. Each has to be put
    // back into its holder, entry into tiles and tiles into the record, or the change would be
    // lost. The tile number counts from 1.
    QJsonObject entry = tiles[tile - 1].toObject();
    entry.insert(QString::fromLatin1(field), value);
    tiles[tile - 1] = entry;
    content.record.insert("tiles", tiles);
    return content;
}

TEST(DragDropLayout, TilesAtRestOverSlotsThatDoNotTakeThemStopStartUp) {
    struct Case {
        const char* what;
        PageContent content;
        const char* message;  // empty: loads
    };
    // Each case moves one tile of an otherwise valid page. Page 7's first tile is refused at (136,
    // 318), on another slot, and at (120, 270), on its own, but accepted at (109, 290), where it
    // merely touches the edge. On page 14 the offset is what goes wrong: 300 to the right misses
    // the tile's own slot, and 40 down reaches the next one.
    const Case cases[] = {
        {"home on another slot", withTile(7, 1, "home", {136, 318}),
         "pages/page-007.json: objects: expected palavra7_1 at home clear of encaixe7_2"},
        {"home on its own slot", withTile(7, 1, "home", {120, 270}),
         "expected palavra7_1 at home clear of its own slot encaixe7_1"},
        {"home touching its own slot's bottom edge", withTile(7, 1, "home", {109, 290}), ""},
        {"snap offset off its slot", withTile(14, 1, "snapOffset", {300, 10}),
         "expected palavra14_1 snapped onto its own slot encaixe14_1"},
        {"snapped over another slot", withTile(14, 2, "snapOffset", {0, 40}),
         "expected palavra14_2 snapped clear of encaixe14_3"},
        {"distractor at home on a slot", withTile(14, 5, "home", {200, 260}),
         "expected palavra14_5 at home clear of encaixe14_1"},
        {"distractor at home in the basket", withTile(51, 3, "home", {200, 300}),
         "expected palavra51_3 at home clear of encaixe51"},
    };
    for (const Case& c : cases) {
        // Keeps this value when nothing is thrown, so both outcomes can be compared as text.
        std::string failure = "loaded";
        try {
            DragDropRecord::read(c.content);
        } catch (const ContentError& error) {
            failure = error.what();
        }
        if (c.message[0] == '\0') {
            EXPECT_EQ(failure, "loaded") << c.what;
        } else {
            EXPECT_NE(failure.find(c.message), std::string::npos) << c.what << ": " << failure;
        }
    }
    // The course as a whole refuses to start.
    CourseContent broken = loadedCourse();
    // Pages are indexed by their number. Page 7 gets the first refused layout from the table.
    broken.pages[7] = withTile(7, 1, "home", {136, 318});
    MemoryStore store;
    TestSoundSystem sound;
    PageSequencer course(broken, store, sound);
    // The fault must surface while the pages are registered, before launch and without page 7
    // being visited.
    EXPECT_THROW(registerCoursePages(course), ContentError);
}

}  // namespace
}  // namespace cuaderno
