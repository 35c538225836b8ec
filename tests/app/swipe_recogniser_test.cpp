/*
 * Checks how pointer tracks become swipes, first on the recogniser alone and then through the
 * router that feeds a sink. Recogniser tests compare the direction returned by each move and
 * release, where 0 means no swipe. Router tests compare the exact order of downs, swipes and ups,
 * including presses barred from swiping and presses cut short.
 */
#include "app/swipe_recogniser.h"
#include "app/pointer_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace cuaderno {
namespace {

// One step of a recorded pointer track: where the pointer was and when, in ms.
struct Step {
    double x, y;
    quint64 ms;
};

// A press at the first step, moves through the middle ones, the release at the last.
struct Track {
    const char* name;
    std::vector<Step> steps;
    int expected;  // direction of the swipe, 0 for none
};

// Feeds a track and returns every direction reported, in order.
std::vector<int> recognise(const std::vector<Step>& steps) {
    // A new recogniser for each track, so no state passes from one to the next.
    SwipeRecogniser swipe;
    std::vector<int> reported;
    auto keep = [&](int direction) {
        if (direction)
            reported.push_back(direction);
    };
    swipe.press({steps.front().x, steps.front().y}, steps.front().ms);
    // Stops before the last step, which is the release: three steps give one move, two give none.
    for (size_t i = 1; i + 1 < steps.size(); ++i)
        keep(swipe.move({steps[i].x, steps[i].y}, steps[i].ms));
    keep(swipe.release({steps.back().x, steps.back().y}, steps.back().ms));
    return reported;
}

TEST(SwipeRecogniserTest, RecordedTracks) {
    // Neighbouring tracks mark the limits. Moving 100 units counts at 300 ms but not at 351 ms,
    // and 70 units in 40 ms is too short. Going 100 across and 40 up is level enough, while 160
    // across and 140 up is not. In the out-and-back track the pointer ends 140 right of the press
    // after 140 ms, yet only the first swipe, to the left, is reported.
    const std::vector<Track> tracks = {
        {"flick to the left",
         {{400, 400, 1000}, {360, 402, 1016}, {290, 405, 1033}, {220, 409, 1050}, {200, 410, 1066}},
         -1},
        {"flick to the right", {{60, 500, 0}, {110, 498, 16}, {190, 494, 33}, {260, 490, 50}}, +1},
        {"flick seen only at the release", {{300, 300, 0}, {280, 301, 100}, {200, 305, 300}}, -1},
        {"slow drag",
         {{400, 400, 0}, {370, 400, 200}, {320, 400, 400}, {250, 400, 600}, {200, 400, 800}},
         0},
        {"quick start, far only when late",
         {{400, 400, 0}, {350, 400, 100}, {300, 400, 351}, {200, 400, 400}},
         0},
        {"vertical move", {{240, 600, 0}, {242, 500, 30}, {245, 350, 60}, {246, 300, 90}}, 0},
        {"diagonal", {{100, 600, 0}, {160, 550, 30}, {220, 500, 60}, {260, 460, 90}}, 0},
        {"mostly level", {{100, 600, 0}, {150, 580, 30}, {200, 560, 60}}, +1},
        {"short flick", {{240, 400, 0}, {200, 400, 20}, {170, 400, 40}}, 0},
        {"out and back in one press",
         {{240, 400, 0}, {120, 400, 40}, {240, 400, 80}, {360, 400, 120}, {380, 400, 140}},
         -1},
        {"two flicks in one press",
         {{400, 400, 0}, {250, 400, 50}, {400, 400, 100}, {250, 400, 150}},
         -1},
    };
    for (const Track& track : tracks) {
        const std::vector<int> reported = recognise(track.steps);
        if (track.expected == 0) {
            EXPECT_TRUE(reported.empty()) << track.name;
        } else {
            // ASSERT ends the test here on a wrong count, so front() is never called on an empty
            // list.
            ASSERT_EQ(reported.size(), 1u) << track.name << ": reported once per press";
            EXPECT_EQ(reported.front(), track.expected) << track.name;
        }
    }
}

TEST(SwipeRecogniserTest, ReportedOnTheMoveThatCompletesIt) {
    SwipeRecogniser swipe;
    swipe.press({400, 400}, 0);
    EXPECT_EQ(swipe.move({340, 400}, 20), 0) << "not far enough yet";
    // Distance is taken from the press, not the previous move: 400 to 300 is 100 units, though
    // this move adds only 40.
    EXPECT_EQ(swipe.move({300, 400}, 40), SwipeRecogniser::kLeft);
    EXPECT_EQ(swipe.release({200, 400}, 60), 0) << "a press is a swipe once";
    EXPECT_EQ(swipe.move({100, 400}, 80), 0) << "moves without a press are never swipes";
    swipe.press({100, 400}, 500);
    EXPECT_EQ(swipe.release({300, 400}, 600), SwipeRecogniser::kRight) << "each press is new";
}

// What reaches the course from the router, as one log.
struct RecordingSink final : PointerSink {
    std::vector<std::string> log;
    void pointerDown(QPointF at) override { log.push_back("down " + where(at)); }
    // Moves stay out of the log, so the expected lists hold only downs, ups and swipes.
    void pointerMove(QPointF) override {}
    void pointerUp(QPointF at) override { log.push_back("up " + where(at)); }
    void swipe(int direction) override {
        log.push_back(direction < 0 ? "swipe left" : "swipe right");
    }
    static std::string where(QPointF at) {
        return std::to_string(int(at.x())) + "," + std::to_string(int(at.y()));
    }
};

// The down goes out at once, before anyone can know that a swipe follows. The first move is 60
// units from the press and reports nothing; the second, at 120, gives the swipe, and the up still
// comes after it.
TEST(PointerRouterTest, AFlickStartingOnAButtonStillPressesIt) {
    // The press lands on a button at (240, 576); the engine decides what it touched.
    RecordingSink sink;
    PointerRouter router(sink);
    router.press({240, 576}, 0);
    router.move({180, 578}, 20);
    router.move({120, 580}, 40);
    router.release({100, 580}, 60);
    const std::vector<std::string> expected = {"down 240,576", "swipe left", "up 100,580"};
    EXPECT_EQ(sink.log, expected);
}

TEST(PointerRouterTest, APressThatMayNotSwipeIsNeverASwipe) {
    RecordingSink sink;
    PointerRouter router(sink);
    // The third argument bars this press alone. Its move of 120 units in 40 ms is the one that
    // makes a swipe in the test above.
    router.press({240, 576}, 0, false);
    router.move({120, 580}, 40);
    router.release({60, 580}, 60);
    router.press({400, 400}, 1000);  // the next press is free again
    // With no move between, the release itself completes the swipe, which is logged before the up.
    router.release({200, 400}, 1050);
    const std::vector<std::string> expected = {"down 240,576", "up 60,580", "down 400,400",
                                               "swipe left", "up 200,400"};
    EXPECT_EQ(sink.log, expected);
}

// Pins which kinds act at the press; a kind on the wrong side would change which presses may
// become swipes.
TEST(PointerRouterTest, OnlyObjectsThatActAtThePressKeepItFromSwiping) {
    for (ObjectKind kind :
         {ObjectKind::Button, ObjectKind::Chooser, ObjectKind::PushButton, ObjectKind::RadioButton})
        EXPECT_TRUE(actsAtPress(kind)) << int(kind);
    for (ObjectKind kind : {ObjectKind::Text, ObjectKind::Clip, ObjectKind::Picture})
        EXPECT_FALSE(actsAtPress(kind)) << int(kind);
}

TEST(PointerRouterTest, OneDownAndOneUpPerPress) {
    RecordingSink sink;
    PointerRouter router(sink);
    router.press({10, 10}, 0);
    router.press({10, 10}, 5);  // a double-click inside the press
    router.move({30, 40}, 10);
    // Gives the sink its up at 30,40, the last move's position. The release and second abandon
    // that follow find no press open and add nothing.
    router.abandon();  // the window lost the pointer
    router.release({50, 50}, 20);
    router.abandon();
    const std::vector<std::string> expected = {"down 10,10", "up 30,40"};
    EXPECT_EQ(sink.log, expected) << "the lost release arrives at the last position, once";
}

}  // namespace
}  // namespace cuaderno
