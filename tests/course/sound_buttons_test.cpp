/*
 * Checks the table of sound buttons against known rows and totals, then checks when a finished
 * recording earns points. The last test reports the ends of playbacks by hand, so that they can
 * come after the channel has moved on to another playback or the page has been left.
 */
#include "shell/sound_buttons.h"

#include "pages/page_table.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

#include <set>

namespace cuaderno {
namespace {

// Gives an empty result when the table has no such button, so that the caller can stop before it
// reads the media and flag.
std::optional<SoundButton> button(int page, int k) {
    for (const SoundButton& b : soundButtons()) {
        if (b.page == page && b.button == k)
            return b;
    }
    return std::nullopt;
}

TEST(SoundButtons, TheTableHoldsEveryButtonWithItsRecordingAndFlag) {
    EXPECT_EQ(soundButtons().size(), 84u);
    std::set<QString> names, flags, media;
    for (const SoundButton& b : soundButtons()) {
        names.insert(b.name());
        flags.insert(b.flagKey);
        media.insert(b.media);
    }
    EXPECT_EQ(names.size(), 84u);
    EXPECT_EQ(flags.size(), 84u);  // one recording may serve two buttons, a flag never
    // A set drops repeats, so 78 recordings among 84 buttons means that six buttons reuse one
    // already counted: pages 6 and 7, for example, both play audio6_1.
    EXPECT_EQ(media.size(), 78u);

    struct Row {
        int page, k;
        const char *media, *flag;
    };
    // The rows cover names that cannot be worked out from page and button number: the fourth
    // button of page 26 has the flag som26_26_valor, and the buttons of page 55 play recordings 1,
    // 4, 2 and 3 in that order.
    const Row rows[] = {
        {4, 1, "audio4_1", "som4_1_valor"},     {18, 4, "audio18_4", "som18_4_valor"},
        {26, 4, "audio26_4", "som26_26_valor"}, {33, 4, "audio33_4", "som33_33_valor"},
        {48, 4, "audio48_4", "som48_48_valor"}, {84, 4, "audio84_4", "som84_84_valor"},
        {55, 1, "audio55_1", "som55_1_valor"},  {55, 2, "audio55_4", "som55_2_valor"},
        {55, 3, "audio55_2", "som55_3_valor"},  {55, 4, "audio55_3", "som55_55_valor"},
        {6, 1, "audio6_1", "som6_1_valor"},     {7, 1, "audio6_1", "som7_1_valor"},
        {21, 1, "audio20_1", "som21_1_valor"},  {43, 1, "audio42_1", "som43_1_valor"},
        {51, 1, "audio50_1", "som51_1_valor"},  {80, 1, "audio79_1", "som80_1_valor"},
        {87, 1, "audio86_1", "som87_1_valor"},  {73, 1, "audio73_1", "som73_1_valor"},
        {88, 1, "audio88_1", "som88_1_valor"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "botao" << row.page << "_" << row.k);
        const std::optional<SoundButton> b = button(row.page, row.k);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->media, QString::fromLatin1(row.media));
        EXPECT_EQ(b->flagKey, QString::fromLatin1(row.flag));
    }
}

TEST(SoundButtons, EachUnitHasTwentyOneButtonsAndOnlyListeningPagesHaveFour) {
    int perUnit[5] = {};
    for (const SoundButton& b : soundButtons())
        ++perUnit[PageSequencer::unitOf(b.page)];
    EXPECT_EQ(perUnit[0], 0);
    for (int unit = 1; unit <= 4; ++unit)
        EXPECT_EQ(perUnit[unit], 21) << "unit " << unit;

    // These twelve pages hold 48 of the 84 buttons, so the other 36 stand one to a page.
    const std::set<int> listening = {4, 11, 18, 26, 33, 40, 48, 55, 62, 70, 77, 84};
    for (int page = 1; page <= 90; ++page) {
        const size_t count = soundButtonsOf(page).size();
        if (listening.count(page))
            EXPECT_EQ(count, 4u) << page;
        else
            EXPECT_LE(count, 1u) << page;
    }
}

// An end that a backend delivers late, for a playback that has been replaced or stopped
// since, awards nothing; only the channel's current, awaited playback can.
TEST(SoundButtons, AnEndOfAReplacedOrStoppedPlaybackAwardsNothing) {
    const CourseContent& content = loadedCourse();
    MemoryStore store;
    store.write(QStringLiteral("nome"), QStringLiteral("Ana"));
    store.write(QStringLiteral("frame"), qint64(4));
    TestSoundSystem sound;
    PageSequencer course(content, store, sound);
    auto pages = registerCoursePages(course);
    course.launch();
    course.swipe(-1);
    ASSERT_EQ(course.page(), 4);
    const auto press = [&course](const char* name) {
        course.pointerDown(course.object(QString::fromLatin1(name)).rect.center());
        return course.channel().current();
    };

    const SoundSystem::Playback replaced = press("botao4_1");
    const SoundSystem::Playback stopped = press("botao4_2");
    // The second press has taken over the channel by now, so this end no longer belongs to the
    // current playback. The swipe then leaves page 4 before the second end is reported.
    course.playbackEnded(replaced);
    course.swipe(-1);
    course.playbackEnded(stopped);
    EXPECT_EQ(course.counters().value(1), 0);

    // Swiping back shows that the late ends did not use up the award: an end reported for the
    // current playback still earns 10.
    course.swipe(+1);
    course.playbackEnded(press("botao4_3"));
    EXPECT_EQ(course.counters().value(1), 10);
}

}  // namespace
}  // namespace cuaderno
