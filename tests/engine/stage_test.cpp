/*
 * Builds a small stage of rectangles and checks what a press would hit, which names can be found
 * and how objects are stacked. The fixture's clips and button overlap, and an object added later
 * lies higher, so hiding, raising or moving one changes the answer for a fixed point. Children
 * belong to their clip: they are hidden and removed with it and do not appear in the stacking
 * order.
 */
#include "engine/stage.h"

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// Input is decided by kind alone, so a picture lets a hit test pass through. A parent makes the
// object a clip's child.
DisplayObject make(const char* name, ObjectKind kind, QRectF rect, ObjectId parent = kNoObject) {
    DisplayObject o;
    o.name = QString::fromLatin1(name);
    o.kind = kind;
    o.rect = rect;
    o.parent = parent;
    o.takesInput =
        kind == ObjectKind::Button || kind == ObjectKind::Text || kind == ObjectKind::Clip;
    return o;
}

class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        page = stage.add(make("fundo", ObjectKind::Picture, {0, 0, 480, 800}));
        button = stage.add(make("botao4_1", ObjectKind::Button, {100, 100, 100, 100}));
        overlay = stage.add(make("dicas_mc", ObjectKind::Clip, {50, 50, 300, 300}));
        DisplayObject close = make("voltar_bt", ObjectKind::Button, {300, 60, 40, 40}, overlay);
        closeButton = stage.add(close);
        credits = stage.add(make("creditos_mc", ObjectKind::Clip, {0, 400, 480, 400}));
        // Shares its name with the overlay's close button, which makes the bare name ambiguous.
        creditsClose =
            stage.add(make("voltar_bt", ObjectKind::Button, {420, 410, 40, 40}, credits));
    }
    Stage stage;
    ObjectId page, button, overlay, closeButton, credits, creditsClose;
};

TEST_F(StageTest, HitTestFindsTheInnermostShownObjectThatTakesInput) {
    stage.hide(overlay);
    stage.hide(credits);
    EXPECT_EQ(stage.hitTest({150, 150}), button);
    EXPECT_EQ(stage.hitTest({10, 10}), kNoObject) << "a picture takes no input";
    stage.show(overlay);
    EXPECT_EQ(stage.hitTest({150, 150}), overlay) << "a shown overlay covers what lies under it";
    EXPECT_EQ(stage.hitTest({320, 80}), closeButton);
    stage.hide(overlay);
    // The button ends at x = 200, so with both clips hidden only the picture lies at this point.
    EXPECT_EQ(stage.hitTest({320, 80}), kNoObject) << "a hidden clip hides its children";
}

TEST_F(StageTest, NamesSharedByTwoObjectsAreFoundOnlyQualified) {
    EXPECT_EQ(stage.find(u"voltar_bt"), kNoObject);
    EXPECT_EQ(stage.find(u"dicas_mc.voltar_bt"), closeButton);
    EXPECT_EQ(stage.find(u"creditos_mc.voltar_bt"), creditsClose);
    stage.remove(credits);
    // With the credits gone the bare name belongs to one object again and is found.
    EXPECT_EQ(stage.find(u"voltar_bt"), closeButton);
    EXPECT_EQ(stage.object(creditsClose), nullptr) << "removing a clip removes its children";
}

TEST_F(StageTest, RaiseAndInsertBelowChangeTheStackingOrder) {
    stage.raiseToTop(button);
    EXPECT_EQ(stage.stackingOrder().back(), button);
    EXPECT_EQ(stage.hitTest({150, 150}), button);
    // The overlay is add()'s second argument here, the object to go under, not make()'s parent, so
    // the text stays at the top level.
    const ObjectId under = stage.add(make("texto8_1", ObjectKind::Text, {0, 0, 10, 10}), overlay);
    const auto& order = stage.stackingOrder();
    EXPECT_EQ(std::find(order.begin(), order.end(), under) + 1,
              std::find(order.begin(), order.end(), overlay));
}

TEST_F(StageTest, AnObjectKeptOnTopStaysAboveWhatIsAddedOrRaisedLater) {
    stage.keepOnTop(overlay);
    stage.raiseToTop(button);
    const ObjectId added = stage.add(make("sumario_obj", ObjectKind::Chooser, {0, 0, 10, 10}));
    // keepOnTop() has already lifted the overlay past the credits, so raising the credits brings
    // them only to the place just below it.
    stage.raiseToTop(credits);
    EXPECT_EQ(stage.stackingOrder(),
              (std::vector<ObjectId>{page, button, added, credits, overlay}));
    EXPECT_EQ(stage.hitTest({150, 150}), overlay);

    stage.keepOnTop(credits);
    stage.raiseToTop(button);
    EXPECT_EQ(stage.stackingOrder(), (std::vector<ObjectId>{page, added, button, overlay, credits}))
        << "of two kept on top, the later one lies higher";
    EXPECT_EQ(stage.hitTest({100, 420}), credits);
    stage.remove(credits);
    stage.raiseToTop(added);
    EXPECT_EQ(stage.stackingOrder().back(), overlay);
}

TEST_F(StageTest, ChildrenShowOnlyOnTheirFrames) {
    DisplayObject hint = make("texto_dica6", ObjectKind::Text, {60, 200, 100, 100}, overlay);
    hint.onFrames = {6};
    const ObjectId text = stage.add(hint);
    stage.object(overlay)->frameCount = 87;
    // The hint shows on frame 6 alone, so on frame 4 a press at (100, 250) falls to the clip
    // around it.
    stage.object(overlay)->frame = 4;
    EXPECT_FALSE(stage.isShown(text));
    EXPECT_EQ(stage.hitTest({100, 250}), overlay);
    stage.object(overlay)->frame = 6;
    EXPECT_TRUE(stage.isShown(text));
    EXPECT_EQ(stage.hitTest({100, 250}), text);
}

TEST_F(StageTest, OverlapIsTheBoundingBoxes) {
    EXPECT_TRUE(stage.overlaps(button, overlay));
    EXPECT_FALSE(stage.overlaps(button, credits));
    // An id that is not on the stage overlaps nothing.
    EXPECT_FALSE(stage.overlaps(button, 999));
}

// Two boxes must share some area. This one spans x 100 to 150 and y 100 to 120, so a box starting
// at (149, 119) shares a 1 by 1 square, while one starting at x = 150 shares only an edge. A line
// or a point has no area, even inside the box.
TEST(BoxesOverlap, SharedAreaOnly) {
    const QRectF box(100, 100, 50, 20);
    struct Case {
        const char* what;
        QRectF other;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", {110, 105, 10, 5}, true},
        {"one corner reaching in", {149, 119, 10, 10}, true},
        {"touching the right edge", {150, 100, 10, 20}, false},
        {"touching the bottom edge", {100, 120, 50, 10}, false},
        {"touching at a corner", {150, 120, 10, 10}, false},
        {"apart", {300, 300, 10, 10}, false},
        {"no width, across the box", {120, 90, 0, 50}, false},
        {"no height, across the box", {90, 110, 100, 0}, false},
        {"a point inside", {120, 110, 0, 0}, false},
        {"covering it", {0, 0, 480, 800}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxesOverlap(box, c.other), c.overlaps) << c.what;
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(boxesOverlap(c.other, box), c.overlaps) << c.what << " (other way round)";
    }
    EXPECT_FALSE(boxesOverlap(QRectF(), QRectF())) << "two empty boxes";
}

TEST_F(StageTest, MoveBelowPutsAnObjectUnderAnother) {
    stage.moveBelow(page, overlay);
    const auto& order = stage.stackingOrder();
    EXPECT_EQ(std::find(order.begin(), order.end(), page) + 1,
              std::find(order.begin(), order.end(), overlay));
    // The order was page, button, overlay, credits and is now button, page, overlay, credits.
    EXPECT_EQ(order.front(), button);
    stage.moveBelow(closeButton, page);  // a clip's child keeps its place
    EXPECT_EQ(stage.object(overlay)->children.front(), closeButton);
}

}  // namespace
}  // namespace cuaderno
