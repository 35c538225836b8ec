/*
 * Follows a timeline's moves through the callback that it runs on entering a page, covering
 * refused moves at both ends and a move started inside the callback.
 */
#include "engine/timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace cuaderno {
namespace {

TEST(Timeline, MovesRunTheEntryRoutineOnlyWhenThePageChanges) {
    std::vector<int> entered;
    Timeline timeline([&](int, int to) { entered.push_back(to); });
    timeline.open();
    EXPECT_FALSE(timeline.previous()) << "back from page 1";
    EXPECT_FALSE(timeline.goTo(1)) << "the page shown";
    EXPECT_TRUE(timeline.goTo(90));
    EXPECT_FALSE(timeline.next()) << "forward from page 90";
    EXPECT_FALSE(timeline.goTo(91));
    EXPECT_EQ(entered, (std::vector<int>{1, 90}));
}

TEST(Timeline, AMoveInsideAnEntryRoutineCompletesWithinTheFirstMove) {
    std::vector<int> entered;
    Timeline* self = nullptr;
    Timeline timeline([&](int, int to) {
        entered.push_back(to);
        if (to == 2)
            self->goTo(37);
    });
    // The callback needs the timeline, which does not exist yet while the lambda is built, so the
    // pointer must be set before open() runs it.
    self = &timeline;
    timeline.open();
    EXPECT_TRUE(timeline.next());
    EXPECT_EQ(timeline.current(), 37);
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 37}));
}

}  // namespace
}  // namespace cuaderno
