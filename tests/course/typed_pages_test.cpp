// Every typed-answer page, as a learner would use it: the accepted answers typed in
// small letters, a wrong answer, a second visit and a restart.
#include "pages/page_table.h"
#include "pages/typed/typed_answer_record.h"
#include "shell/page_sequencer.h"
#include "tests/support/course_in_memory.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

class TypedPages : public ::testing::TestWithParam<int>, protected CourseInMemory {
  protected:
    void start() { startOn(GetParam()); }
    QString box(int k) const { return QStringLiteral("texto%1_%2").arg(GetParam()).arg(k); }
    int unit() const { return PageSequencer::unitOf(GetParam()); }
};

TEST_P(TypedPages, RightAnswersTypedSmallScoreOnceWrongOnesCostEveryTime) {
    const int page = GetParam();
    const TypedAnswerRecord record = TypedAnswerRecord::read(loadedCourse().page(page));
    start();
    const QString verify = QStringLiteral("verificar%1").arg(page);
    EXPECT_EQ(course->stage().isShown(course->id(QStringLiteral("dicas%1_bt").arg(page))),
              !record.hintsButtonHidden);

    for (int k = 1; k <= record.boxCount(); ++k) {
        tap(box(k));
        course->typed(course->id(box(k)), record.accepted[k - 1].last().toLower());
    }
    tap(verify);
    tap(verify);
    EXPECT_EQ(course->counters().value(unit()), 10 * record.boxCount());
    for (int k = 1; k <= record.boxCount(); ++k) {
        const DisplayObject& shown = course->object(box(k));
        EXPECT_EQ(shown.textColor, 0x009900u) << box(k).toStdString();
        // Word pages and page 6 show capitals; the other letter pages keep what was typed.
        const QStringList& accepted = record.accepted[k - 1];
        const bool capitals = record.upperCaseAtVerify || record.upperCaseAtEveryPointerDown;
        EXPECT_EQ(shown.text, capitals ? accepted.first() : accepted.last().toLower())
            << box(k).toStdString();
    }

    // A wrong answer in the first box costs the page's penalty at every verify.
    tap(box(1));
    course->typed(course->id(box(1)), QStringLiteral("9"));
    tap(verify);
    tap(verify);
    EXPECT_EQ(course->counters().value(unit()), 10 * record.boxCount() - 2 * record.penalty);
    EXPECT_EQ(course->object(box(1)).textColor, 0xFF0000u);

    // Leaving and coming back, and a restart, show the saved entries in their colours.
    course->timeline().goTo(page + 1);
    course->timeline().goTo(page);
    EXPECT_EQ(course->object(box(1)).text, QStringLiteral("9"));
    EXPECT_EQ(course->object(box(1)).textColor, 0xFF0000u);
    EXPECT_EQ(course->object(box(2)).textColor, 0x009900u);
    course.reset();
    start();
    EXPECT_EQ(course->object(box(1)).textColor, 0xFF0000u);
    EXPECT_EQ(course->object(box(record.boxCount())).textColor, 0x009900u);
    EXPECT_EQ(course->counters().value(unit()), 10 * record.boxCount() - 2 * record.penalty);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, TypedPages,
                         ::testing::Values(6, 8, 15, 20, 22, 28, 30, 35, 37, 42, 44, 52, 57, 59, 66,
                                           74, 81, 88));

}  // namespace
}  // namespace cuaderno
