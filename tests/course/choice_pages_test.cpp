// Every multiple-choice page, as a learner would use it: each group's right option, a
// wrong one, leaving, coming back and a restart; and stored choices that no
// group can show.
#include "pages/choice/option_group_record.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/course_in_memory.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

class ChoicePages : public ::testing::TestWithParam<int>, protected CourseInMemory {
  protected:
    void SetUp() override { record = OptionGroupsRecord::read(loadedCourse().page(GetParam())); }
    void start() {
        startOn(GetParam());
        course->tick();
    }
    const DisplayObject& option(int k, int j) {
        return course->object(record.groups[k].options[j].name);
    }
    void pick(int k, int j) { course->chose(course->id(record.groups[k].options[j].name), 0); }
    qint64 points() const { return pointsOfUnitWith(GetParam()); }

    OptionGroupsRecord record;
};

TEST_P(ChoicePages, RightPicksScoreOnceAndComeBackWrongOnesCostEveryTime) {
    start();
    for (const OptionGroupRecord& group : record.groups) {
        for (int j = 0; j < int(group.options.size()); ++j) {
            const DisplayObject& shown = course->object(group.options[j].name);
            EXPECT_EQ(shown.kind, ObjectKind::RadioButton);
            EXPECT_FALSE(shown.checked);
            EXPECT_EQ(shown.textColor, 0x000000u);
            EXPECT_EQ(shown.look.family, QStringLiteral("Arial"));
            EXPECT_EQ(shown.look.fontSize, 15);
            EXPECT_EQ(shown.rect.width(), 300);
            EXPECT_EQ(shown.rect.topLeft(), group.options[j].at);
            EXPECT_EQ(shown.value, j + 1);
        }
    }
    // A wrong pick first where a group has one, then the right one, picked twice.
    qint64 expected = 0;
    for (int k = 0; k < int(record.groups.size()); ++k) {
        const OptionGroupRecord& group = record.groups[k];
        const int wrong = group.right == 1 ? 2 : 1;
        if (wrong <= int(group.options.size())) {
            pick(k, wrong - 1);
            expected -= record.penalty;
            EXPECT_EQ(option(k, wrong - 1).textColor, 0xFF0000u);
        }
        if (group.right) {
            pick(k, *group.right - 1);
            pick(k, *group.right - 1);
            expected += record.award;
            EXPECT_EQ(option(k, *group.right - 1).textColor, 0x009900u);
            if (wrong <= int(group.options.size())) {
                EXPECT_EQ(option(k, wrong - 1).textColor, 0x000000u);
            }
        }
        EXPECT_EQ(points(), expected) << group.field.toStdString();
    }

    // Leaving: the first tick takes off every option and detaches every watcher.
    course->timeline().goTo(GetParam() + 1);
    course->tick();
    for (const OptionGroupRecord& group : record.groups) {
        EXPECT_FALSE(course->handlers().isAttached(EventKind::Tick, group.watcher));
        for (const OptionRecord& shown : group.options)
            EXPECT_EQ(course->stage().find(shown.name), kNoObject) << shown.name.toStdString();
    }

    // Back, and after a restart: the right picks selected and green, nothing scored.
    for (int visit = 0; visit < 2; ++visit) {
        if (visit == 0) {
            course->timeline().goTo(GetParam());
            course->tick();
        } else {
            course.reset();
            start();
        }
        EXPECT_EQ(points(), expected);
        for (int k = 0; k < int(record.groups.size()); ++k) {
            const OptionGroupRecord& group = record.groups[k];
            for (int j = 0; j < int(group.options.size()); ++j) {
                const bool right = group.right == j + 1;
                EXPECT_EQ(option(k, j).checked, right) << group.options[j].name.toStdString();
                EXPECT_EQ(option(k, j).textColor, right ? 0x009900u : 0x000000u);
            }
            EXPECT_TRUE(course->handlers().isAttached(EventKind::Tick, group.watcher));
        }
    }
}

// A press on an option's button, or just right of it on its label, reaches that option,
// though the options before it in the row reach 300 units to the right.
TEST_P(ChoicePages, EveryOptionTakesThePressesOnItsButtonAndLabel) {
    start();
    for (const OptionGroupRecord& group : record.groups) {
        for (const OptionRecord& shown : group.options) {
            for (QPointF offset : {QPointF(8, 10), QPointF(30, 10)}) {
                EXPECT_EQ(course->stage().hitTest(shown.at + offset), course->id(shown.name))
                    << shown.name.toStdString();
            }
        }
    }
}

TEST_P(ChoicePages, HintsOverlayLiesInFrontOfTheOptions) {
    start();
    const QString hints = QStringLiteral("dicas%1_bt").arg(GetParam());
    const QPointF at = course->object(hints).rect.center();
    course->pointerDown(at);
    course->pointerUp(at);
    const ObjectId overlay = course->id(u"dicas_mc");
    ASSERT_TRUE(course->stage().isShown(overlay));
    EXPECT_EQ(course->stage().object(overlay)->frame, 6);
    // Where a press on the option's button would land.
    for (const OptionGroupRecord& group : record.groups) {
        for (const OptionRecord& shown : group.options) {
            const ObjectId hit = course->stage().hitTest(shown.at + QPointF(12, 10));
            EXPECT_NE(hit, course->id(shown.name)) << shown.name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChoicePage, ChoicePages, ::testing::Values(13, 50, 64, 72, 79, 86));

// A stored choice that no option of the group holds shows nothing and stays as it was;
// a whole number kept as a decimal still counts.
TEST(ChoiceStoredValues, OnlyAWholeValueOfTheGroupIsShown) {
    struct Case {
        StoreValue stored;
        bool shown;
    };
    const Case cases[] = {
        {qint64(2), true},   {2.0, true},  {qint64(0), false},           {qint64(4), false},
        {qint64(-2), false}, {2.5, false}, {QStringLiteral("2"), false}, {true, false},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        TestSoundSystem sound;
        store.write(QStringLiteral("valor13"), c.stored);
        store.write(QStringLiteral("pontoValor"), QStringLiteral("7"));
        PageSequencer course(loadedCourse(), store, sound);
        auto pages = registerCoursePages(course);
        course.launch();
        course.timeline().goTo(13);
        const QString what = describe(c.stored);
        EXPECT_EQ(course.object(u"rb2").checked, c.shown) << what.toStdString();
        EXPECT_FALSE(course.object(u"rb1").checked) << what.toStdString();
        EXPECT_FALSE(course.object(u"rb3").checked) << what.toStdString();
        EXPECT_EQ(store.read(QStringLiteral("valor13")), c.stored) << what.toStdString();
        EXPECT_EQ(course.counters().value(1), 7) << what.toStdString();
    }
}

}  // namespace
}  // namespace cuaderno
