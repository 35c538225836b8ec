// The course with no sound server to reach: CTest runs this with no server named and a
// runtime folder of its own that holds none.
#include "app/qt_sound_system.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/memory_store.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

TEST(NoSoundServer, APressPlaysNothingAwardsNothingAndStoresNoFlag) {
    const CourseContent content = CourseContent::load();
    MemoryStore store;
    store.write(QStringLiteral("nome"), QStringLiteral("Ana"));
    store.write(QStringLiteral("frame"), qint64(4));
    QtSoundSystem sound(QStringLiteral(CUADERNO_MEDIA_DIR));
    PageSequencer course(content, store, sound);
    auto pages = registerCoursePages(course);
    course.launch();
    EXPECT_EQ(course.channel().current(), 0u);  // the page-turn sound could not start
    course.swipe(-1);
    ASSERT_EQ(course.page(), 4);

    for (int press = 0; press < 2; ++press) {
        course.pointerDown(course.object(u"botao4_1").rect.center());
        QCoreApplication::processEvents();
        EXPECT_EQ(course.channel().current(), 0u);
        EXPECT_FALSE(store.contains(QStringLiteral("som4_1_valor")));
        EXPECT_EQ(course.counters().value(1), 0);
    }
    // The recording itself is there; only the output is missing.
    EXPECT_TRUE(sound.load(QStringLiteral("audio4_1")));
}

}  // namespace
}  // namespace cuaderno
