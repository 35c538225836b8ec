/*
 * Resumes the course on page 8 with saved entries that its answer boxes cannot use, and checks
 * that the boxes show empty and black while the store keeps the entries unchanged.
 */
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// Scenarios cannot put a value of the wrong kind into the store; a page must still show.
TEST(TypedAnswerPage, UnusableSavedEntriesReadAsAbsentAndStayAsStored) {
    const CourseContent content = CourseContent::load();
    MemoryStore store;
    TestSoundSystem sound;
    store.write("nome", QStringLiteral("Ana"));
    store.write("frame", qint64(8));
    const std::pair<const char*, StoreValue> saved[] = {
        {"texto8_1_", qint64(7)},
        {"texto8_2_", true},
        {"texto8_3_", QString()},
        {"texto8_4_", 2.5},
    };
    // The entries must be in the store before the swipe below enters page 8, where the boxes take
    // up what was saved.
    for (const auto& [key, value] : saved)
        store.write(key, value);
    PageSequencer course(content, store, sound);
    const std::unique_ptr<CoursePages> pages = registerCoursePages(course);
    course.launch();
    // The stored name lets this swipe leave the start page, and frame sends it to page 8.
    course.swipe(-1);
    ASSERT_EQ(course.page(), 8);
    for (int k = 1; k <= 4; ++k) {
        const DisplayObject& box = course.object(QStringLiteral("texto8_%1").arg(k));
        EXPECT_EQ(box.text, QString()) << k;
        EXPECT_EQ(box.textColor, 0x000000u) << k;
    }
    for (const auto& [key, value] : saved)
        EXPECT_EQ(store.read(key), value) << key;
}

}  // namespace
}  // namespace cuaderno
