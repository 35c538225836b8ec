#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

class Course : public ::testing::Test {
protected:
    void SetUp() override {
        course = std::make_unique<PageSequencer>(content, store, sound);
        pages = registerCoursePages(*course);
    }
    QPointF centre(const char* name) { return course->object(QString::fromLatin1(name)).rect.center(); }
    void tap(const char* name) {
        course->pointerDown(centre(name));
        course->pointerUp(centre(name));
    }

    static const CourseContent& courseContent() {
        static const CourseContent loaded = CourseContent::load();
        return loaded;
    }
    const CourseContent& content = courseContent();
    MemoryStore store;
    TestSoundSystem sound;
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
    const QStringList expected = {"cabecalhoClick"};
    EXPECT_EQ(course->handlers().names(EventKind::PointerDown), expected);
    EXPECT_EQ(course->handlers().names(EventKind::Tick), (QStringList{"loop2", "loop"}));
    EXPECT_EQ(course->handlers().names(EventKind::Swipe), QStringList{"proximo"});
    EXPECT_EQ(sound.log.back(), QStringLiteral("play PASSAR"));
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
