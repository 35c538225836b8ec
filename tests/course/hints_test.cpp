/*
 * Checks which hint page each exercise opens, and how the overlay that shows it behaves. The first
 * two tests compare hintEntryOf with fixed values and with the overlay's own frames, where hint
 * page n is frame n. The third launches a course and follows the overlay's frame, visibility and
 * place in the stacking order through opening and closing. The last looks only at the layout of
 * the shell's objects.
 */
#include "content/course_content.h"
#include "pages/page_table.h"
#include "shell/hints_overlay.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

#include <set>

namespace cuaderno {
namespace {

// From page 3 on the course repeats in blocks of 22 pages, and the places 0, 7, 14 and 21 of a
// block are not exercises: 3, 10, 17 and 24 in the first. The test for page >= 3 is needed because
// pages 1 and 2 give negative remainders, which match none of those places.
bool isExercisePage(int page) {
    const int place = (page - 3) % 22;
    return page >= 3 && place != 0 && place != 7 && place != 14 && place != 21;
}

TEST(HintsOverlay, EveryExercisePageHasItsHintPageInTheOverlay) {
    const ObjectLayout* overlay = nullptr;
    for (const ObjectLayout& o : loadedCourse().shellObjects) {
        if (o.object.name == QLatin1String("dicas_mc"))
            overlay = &o;
    }
    ASSERT_NE(overlay, nullptr);
    std::set<int> framesWithText;
    for (const ObjectLayout& child : overlay->children) {
        // A text child may appear on several frames, so all its frames are added. Empty texts
        // don't count, or a blank hint page would pass.
        if (child.object.kind == ObjectKind::Text && !child.object.text.isEmpty())
            framesWithText.insert(child.object.onFrames.begin(), child.object.onFrames.end());
    }
    std::set<int> used;
    int exercisePages = 0, withoutHints = 0;
    for (int page = 1; page <= 90; ++page) {
        const HintEntry entry = hintEntryOf(page);
        if (!isExercisePage(page)) {
            EXPECT_EQ(entry.hintPage, 0) << page;
            continue;
        }
        ++exercisePages;
        if (entry.hintPage == 0) {
            ++withoutHints;
            continue;
        }
        used.insert(entry.hintPage);
        EXPECT_TRUE(framesWithText.count(entry.hintPage)) << "hint page " << entry.hintPage;
    }
    // Pages 3 to 90 make four blocks of 22, each with 18 exercises: 72.
    EXPECT_EQ(exercisePages, 72);
    EXPECT_EQ(withoutHints, 6);
    EXPECT_EQ(used, (std::set<int>{4, 6, 7, 8, 9, 12, 27, 34, 41, 49, 56, 63, 65, 71, 73, 78, 80,
                                   85, 87}));
    // Equality checks the other direction too: a hint text that no exercise opens fails here.
    EXPECT_EQ(framesWithText, used) << "no hint page that no exercise opens";
}

// A hintPage of 0 means that the page has no hints, as on page 6. Several pages may share one hint
// page: 4 and 55 both open 4.
TEST(HintsOverlay, RaisedOnlyWhereTheCourseSaysSo) {
    const std::pair<int, HintEntry> cases[] = {
        {4, {4, false}},   {55, {4, false}}, {5, {12, true}}, {27, {27, true}},
        {6, {0, false}},   {8, {8, true}},   {14, {7, true}}, {65, {65, true}},
        {73, {73, false}}, {13, {6, true}},  {86, {6, true}}, {89, {9, true}},
    };
    for (const auto& [page, want] : cases) {
        const HintEntry entry = hintEntryOf(page);
        EXPECT_EQ(entry.hintPage, want.hintPage) << page;
        EXPECT_EQ(entry.raise, want.raise) << page;
    }
}

TEST(HintsOverlay, OpeningRaisesOrKeepsItsPlaceAndClosingKeepsBoth) {
    MemoryStore store;
    TestSoundSystem sound;
    PageSequencer course(loadedCourse(), store, sound);
    auto pages = registerCoursePages(course);
    course.launch();
    Stage& stage = course.stage();
    const ObjectId overlay = course.id(u"dicas_mc");
    // Index in the stacking order, whose last element is the topmost object.
    const auto place = [&stage, overlay] {
        const auto& order = stage.stackingOrder();
        return std::find(order.begin(), order.end(), overlay) - order.begin();
    };
    // Gives the overlay another object to be raised above. The place is taken after this, as
    // adding an object can shift it.
    stage.add(DisplayObject{.name = QStringLiteral("control"), .kind = ObjectKind::PushButton});
    const auto before = place();
    openHints(course, {4, false});
    EXPECT_TRUE(course.hintsOpen);
    EXPECT_EQ(stage.object(overlay)->frame, 4);
    EXPECT_EQ(place(), before);
    // Opened again without closing first: the frame changes and the overlay goes to the top in one
    // call.
    openHints(course, {9, true});
    EXPECT_EQ(stage.stackingOrder().back(), overlay);
    closeHints(course);
    EXPECT_FALSE(course.hintsOpen);
    EXPECT_FALSE(stage.isShown(overlay));
    // Closing only hides the overlay; it undoes neither the frame nor the raising.
    EXPECT_EQ(stage.object(overlay)->frame, 9);
    EXPECT_EQ(stage.stackingOrder().back(), overlay);
}

TEST(Overlays, LeaveTheHeaderBarUncovered) {
    // The lowest bottom edge among the shell's objects that are not clips. It takes a full pass of
    // its own, because a clip may come before a header object in the list.
    double headerBottom = 0;
    for (const ObjectLayout& o : loadedCourse().shellObjects) {
        if (o.object.kind != ObjectKind::Clip)
            headerBottom = std::max(headerBottom, o.object.rect.bottom());
    }
    for (const ObjectLayout& o : loadedCourse().shellObjects) {
        if (o.object.kind == ObjectKind::Clip) {
            EXPECT_GE(o.object.rect.top(), headerBottom) << o.object.name.toStdString();
        }
    }
}

}  // namespace
}  // namespace cuaderno
