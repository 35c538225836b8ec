#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// Opens the course with the given store straight onto page 19, by way of the resume page.
struct GridOnPage19 {
    explicit GridOnPage19(MemoryStore& store) : course(loadedCourse(), store, sound) {
        store.write("nome", QStringLiteral("Ana"));
        store.write("frame", qint64(19));
        pages = registerCoursePages(course);
        course.launch();
        course.swipe(-1);
    }
    DisplayObject& cell(int k) { return course.object(QStringLiteral("letra19_%1").arg(k)); }

    TestSoundSystem sound;
    PageSequencer course;
    std::unique_ptr<CoursePages> pages;
};

// Scenarios cannot put a value of the wrong kind into the store; the page must still show,
// and the award flag still means that the point was given.
TEST(LetterGridPage, AFlaggedCellWithAnUnusableEntryIsLeftAsLaidOut) {
    MemoryStore store;
    const std::pair<const char*, StoreValue> saved[] = {
        {"letra19_2_", qint64(7)},
        {"letra19_3_", true},
        {"letra19_4_", QString()},
    };
    for (const auto& [key, value] : saved)
        store.write(key, value);
    for (int k = 1; k <= 4; ++k)
        store.write(QStringLiteral("pontoValor19_%1").arg(k), true);
    GridOnPage19 grid(store);
    ASSERT_EQ(grid.course.page(), 19);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(grid.cell(k).text, QString()) << k;
        EXPECT_EQ(grid.cell(k).textColor, 0x000000u) << k;
    }
    for (const auto& [key, value] : saved)
        EXPECT_EQ(store.read(key), value) << key;
    // Right now, the flagged cell earns nothing again.
    grid.cell(2).text = QStringLiteral("E");
    grid.course.pointerDown(grid.course.object(u"verificar19").rect.center());
    EXPECT_EQ(grid.cell(2).textColor, 0x009900u);
    EXPECT_EQ(store.read("pontoValor"), std::nullopt);
}

// Typing keeps a cell to one character, but a cell can hold more than that when the
// platform's typing gets past the limit; whatever it holds besides an accepted letter
// is wrong.
TEST(LetterGridPage, AnyTextButAnAcceptedLetterIsWrong) {
    MemoryStore store;
    GridOnPage19 grid(store);
    const QString texts[] = {"MM", "M ", " M", "E\u0301", "m\u200b"};
    for (int k = 1; k <= 5; ++k)
        grid.cell(k).text = texts[k - 1];
    grid.course.pointerDown(grid.course.object(u"verificar19").rect.center());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(grid.cell(k).textColor, 0xFF0000u) << k;
        EXPECT_EQ(store.read(QStringLiteral("letra19_%1_").arg(k)),
                  StoreValue(texts[k - 1].toUpper()))
            << k;
    }
    EXPECT_EQ(store.read("pontoValor"), StoreValue(QStringLiteral("-5")));
}

// A one-letter field cuts a character beyond the first 65,536 in half; what reaches the
// course must still be whole characters, or nothing.
TEST(LetterGridPage, HalfACharacterTypedIsNoText) {
    MemoryStore store;
    GridOnPage19 grid(store);
    const ObjectId cell = grid.course.id(u"letra19_1");
    grid.course.typed(cell, QString(QChar(0xD83D)));
    EXPECT_EQ(grid.cell(1).text, QString());
    grid.course.typed(cell, QStringLiteral("\U0001F600x"));
    EXPECT_EQ(grid.cell(1).text, QStringLiteral("\U0001F600"));
}

// No learner's path enters page 5 with the overlay open; its set-up hides the overlay
// all the same, and leaves the open flag to whoever set it.
TEST(LetterGridPage, PageFiveHidesTheHintsOnEntryAndKeepsTheFlag) {
    MemoryStore store;
    GridOnPage19 grid(store);
    PageSequencer& course = grid.course;
    course.stage().show(course.id(u"dicas_mc"));
    course.hintsOpen = true;
    course.timeline().goTo(5);
    EXPECT_FALSE(course.stage().object(course.id(u"dicas_mc"))->visible);
    EXPECT_TRUE(course.hintsOpen);
    course.stage().show(course.id(u"dicas_mc"));
    course.timeline().goTo(12);
    EXPECT_TRUE(course.stage().object(course.id(u"dicas_mc"))->visible);
}

}  // namespace
}  // namespace cuaderno
