// The design board, node boxes and the touch chain from frame pixels to node space.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "support/engine_fixture.hpp"

namespace enginetest {
namespace {

using enginetest::PrintTo;

// Checks, mostly with exact float comparisons, how sizes and points pass from a window to the
// frame, on to the design board and into a node's own space. Suites that vary the frame size build
// their own Engine from the case, while the others use the fixture's 1024x768 frame. The board
// keeps 768 points of height with y going up, whereas frame pixels count y downwards, so a touch
// is flipped on its way to a node. NaN points and empty boxes are covered too, and the hit tests
// must refuse them.
std::string frameName(eng::Size frame) {
    return std::to_string(static_cast<int>(frame.width)) + "x" +
           std::to_string(static_cast<int>(frame.height));
}

// nextafter steps to the neighbouring float, the smallest possible distance outside an edge:
// below(100) is about 99.999992.
float below(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}
float above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

struct BoardCase {
    eng::Size frame;
    eng::Size visible;
    float pixelsPerPoint;
    float scaleX;  // visibleWidth / 1024; scaleY is always 1
};

class FixedHeightBoard : public ::testing::TestWithParam<BoardCase> {};

// For 1920x1080, 1080 / 768 is 1.40625 pixels per point, 1920 / 1.40625 is 1365.33, and rounding
// up gives 1366. The board then reaches slightly past the right edge of the frame instead of
// leaving a strip uncovered.
TEST_P(FixedHeightBoard, KeepsTheDesignHeightAndRoundsTheWidthUp) {
    const BoardCase& c = GetParam();
    Engine engine(c.frame);
    const eng::Size visible = engine.director().getVisibleSize();
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(engine.view().scale(), c.pixelsPerPoint);
    EXPECT_EQ(visible.width / 1024.0f, c.scaleX);
    EXPECT_EQ(visible.height / 768.0f, 1.0f);
    EXPECT_EQ(engine.director().getVisibleOrigin(), (eng::Vec2{0, 0}));
    // A scene built now covers exactly the visible board.
    EXPECT_EQ(engine.buildScene().layer->contentSize(), c.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedHeightBoard,
    ::testing::Values(BoardCase{{1024, 768}, {1024, 768}, 1.0f, 1.0f},
                      BoardCase{{1920, 1080}, {1366, 768}, 1.40625f, 1.333984375f},
                      BoardCase{{1280, 800}, {1229, 768}, 1.04166663f, 1.2001953125f}),
    [](const auto& param) { return frameName(param.param.frame); });

// The front end's press bounce: scale to k*(scaleX+scaleY)/2 (double, then float) in 0.2 s,
// then back to (scaleX+scaleY)/2 (float) in 0.2 s, both axes alike.
struct BounceCase {
    eng::Size frame;
    double k;
    float peak;
    float rest;
};

class PressBounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(PressBounce, LandsOnTheExactFloatsInBothAxes) {
    const BounceCase& c = GetParam();
    Engine engine(c.frame);
    RecordingLayer* layer = engine.runScene();
    const eng::Size visible = engine.director().getVisibleSize();
    const float scaleX = visible.width / 1024.0f;
    const float scaleY = visible.height / 768.0f;
    auto* button = layer->addChild(eng::Sprite::create(kPicture200x100));
    button->setPosition(visible.width / 2, visible.height / 2);
    button->setScale(scaleX, scaleY);

    // The scales are added in float, the product is taken in double, and one rounding to float
    // ends it: 1.2 * 2.333984375 / 2 = 1.400390625. Holding k as a float would add another
    // rounding.
    const auto peak = static_cast<float>(c.k * static_cast<double>(scaleX + scaleY) / 2);
    button->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, peak),
                                            eng::ScaleTo::create(0.2f, (scaleX + scaleY) / 2)));
    // Four frames of 0.05 s end on the boundary between the two steps, where the exact peak must
    // show before the second step begins to shrink the button.
    engine.advance(0.2, 0.05);
    EXPECT_EQ(button->scaleX(), c.peak);
    EXPECT_EQ(button->scaleY(), c.peak);
    engine.advance(0.2, 0.05);
    EXPECT_EQ(button->scaleX(), c.rest);
    EXPECT_EQ(button->scaleY(), c.rest);
    EXPECT_EQ(button->numberOfRunningActions(), 0u);
}

TEST_P(PressBounce, EndsOnTheRestScaleWhateverTheFrameStep) {
    const BounceCase& c = GetParam();
    // 0.07 does not divide 0.2: the third frame ends at 0.21 s, so the peak falls between frames
    // and the second step starts with 0.01 s already gone. The 0.45 s below reach past the end at
    // 0.4 s.
    for (const double frame : {1.0 / 60, 1.0 / 30, 0.07}) {
        Engine engine(c.frame);
        RecordingLayer* layer = engine.runScene();
        const eng::Size visible = engine.director().getVisibleSize();
        const float scaleX = visible.width / 1024.0f;
        auto* button = layer->addChild(eng::Sprite::create(kPicture200x100));
        button->setScale(scaleX, 1.0f);
        button->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, c.peak),
                                                eng::ScaleTo::create(0.2f, (scaleX + 1.0f) / 2)));
        engine.advance(0.45, frame);
        EXPECT_EQ(button->scaleX(), c.rest) << "frame " << frame;
        EXPECT_EQ(button->scaleY(), c.rest) << "frame " << frame;
    }
}

// Three cases share a frame size, so frameName would give clashing names; without a name function
// GoogleTest numbers the tests.
INSTANTIATE_TEST_SUITE_P(
    Frames, PressBounce,
    ::testing::Values(BounceCase{{1024, 768}, 1.2, 0x1.333334p+0f, 1.0f},
                      BounceCase{{1920, 1080}, 1.2, 1.400390625f, 1.1669921875f},
                      BounceCase{{1920, 1080}, 1.1, 1.28369140625f, 1.1669921875f},
                      BounceCase{{1920, 1080}, 1.05, 0x1.39bp+0f, 1.1669921875f},
                      BounceCase{{1280, 800}, 1.2, 0x1.51f334p+0f, 1.10009765625f}));

// A 100x50 picture at (200, 300), anchored at its centre, scale (2, 1): the box is
// x 100..300, y 275..325 in the parent's space.
struct BoxPoint {
    const char* what;
    eng::Vec2 point;
    bool inside;
};

class BoundingBox : public EngineTest, public ::testing::WithParamInterface<BoxPoint> {};

TEST_P(BoundingBox, CountsEveryEdgeAsInside) {
    auto sprite = eng::Sprite::create(kPicture100x50);
    sprite->setPosition(200, 300);
    sprite->setScale(2, 1);
    const eng::Rect box = sprite->boundingBox();
    ASSERT_EQ(box, (eng::Rect{{100, 275}, {200, 50}}));
    EXPECT_EQ(box.containsPoint(GetParam().point), GetParam().inside);
}

// The NaN case requires containsPoint to ask whether the point is inside. Comparisons with NaN are
// false, so a test that only ruled out "too far left" or "too far right" would let it in.
INSTANTIATE_TEST_SUITE_P(Points, BoundingBox,
                         ::testing::Values(BoxPoint{"centre", {200, 300}, true},
                                           BoxPoint{"bottomLeft", {100, 275}, true},
                                           BoxPoint{"bottomRight", {300, 275}, true},
                                           BoxPoint{"topLeft", {100, 325}, true},
                                           BoxPoint{"topRight", {300, 325}, true},
                                           BoxPoint{"leftEdge", {100, 300}, true},
                                           BoxPoint{"topEdge", {250, 325}, true},
                                           BoxPoint{"justLeft", {below(100), 300}, false},
                                           BoxPoint{"justRight", {above(300), 300}, false},
                                           BoxPoint{"justBelow", {200, below(275)}, false},
                                           BoxPoint{"justAbove", {200, above(325)}, false},
                                           BoxPoint{"nan", {std::nanf(""), 300}, false}),
                         ByWhat());

struct EmptyBoxCase {
    const char* what;
    const char* picture;
    float scaleX, scaleY;
};

class EmptyBox : public EngineTest, public ::testing::WithParamInterface<EmptyBoxCase> {};

// Edges count as inside, so comparisons alone would accept a box without width: scaled by 0 in x
// it spans 200 to 200, and 200 lies within that. Emptiness has to be refused separately.
TEST_P(EmptyBox, ContainsNotEvenItsOwnPosition) {
    const EmptyBoxCase& c = GetParam();
    auto sprite = eng::Sprite::create(c.picture);
    sprite->setPosition(200, 300);
    sprite->setScale(c.scaleX, c.scaleY);
    const eng::Rect box = sprite->boundingBox();
    for (const eng::Vec2 p :
         {eng::Vec2{200, 300}, box.origin, box.center(), eng::Vec2{box.maxX(), box.maxY()}}) {
        EXPECT_FALSE(box.containsPoint(p)) << p.x << "," << p.y;
    }
    // The board covers the place where the box lies, so only the box's emptiness can make this
    // false.
    EXPECT_FALSE(box.intersectsRect({{0, 0}, {1024, 768}}));
}

INSTANTIATE_TEST_SUITE_P(Boxes, EmptyBox,
                         ::testing::Values(EmptyBoxCase{"zeroScaleX", kPicture100x50, 0, 1},
                                           EmptyBoxCase{"zeroScaleY", kPicture100x50, 1, 0},
                                           EmptyBoxCase{"zeroScale", kPicture100x50, 0, 0},
                                           EmptyBoxCase{"missingPicture", "missing.png", 1, 1}),
                         ByWhat());

TEST_F(EngineTest, NoPointReachesAChildOfAZeroScaledParent) {
    RecordingLayer* layer = engine().runScene();
    auto* parent = layer->addChild(std::make_unique<eng::Node>());
    parent->setPosition(500, 400);
    parent->setScale(0);
    auto* child = parent->addChild(eng::Sprite::create(kPicture100x50));
    // The parent's own position, a distant point, and the corner where the child's box would begin
    // at scale 1: 500 - 100 / 2 = 450 and 400 - 50 / 2 = 375.
    for (const eng::Vec2 world : {eng::Vec2{500, 400}, eng::Vec2{0, 0}, eng::Vec2{450, 375}}) {
        const eng::Vec2 local = parent->convertToNodeSpace(world);
        // Plain division by the zero scale would give NaN only for (500, 400) and infinity for the
        // other points, while the conversion has to give NaN in both coordinates for each. NaN
        // then fails the box's comparisons.
        EXPECT_TRUE(std::isnan(local.x) && std::isnan(local.y));
        EXPECT_FALSE(child->boundingBox().containsPoint(local));
        EXPECT_FALSE(child->boundingBox().containsPoint(child->convertToNodeSpace(world)));
    }
}

// A tap at a design point reaches the layer's touch handler at exactly that point, edges of
// the board included, on frames whose pixels-per-point is exact.
struct TapCase {
    eng::Size frame;
    eng::Vec2 design;
};

class TouchPoint : public ::testing::TestWithParam<TapCase> {};

TEST_P(TouchPoint, ArrivesInLayerSpaceUnchanged) {
    Engine engine(GetParam().frame);
    RecordingLayer* layer = engine.runScene();
    engine.tap(GetParam().design);
    // Asserted first, because the loop below would pass without checking anything if no touch had
    // arrived.
    ASSERT_EQ(layer->touches().phases(), (std::vector<std::string>{"began", "ended"}));
    for (const SeenTouch& seen : layer->touches().seen) {
        EXPECT_EQ(seen.point, GetParam().design);
    }
}

// On the 1920 wide frame (1366, 0) lies at pixel 1920.9375, just past the edge, because the
// board's width is rounded up; it has to arrive without being clipped. 1280x800 is not in the
// table, since 800 / 768 has no exact binary form.
INSTANTIATE_TEST_SUITE_P(
    Points, TouchPoint,
    ::testing::Values(TapCase{{1024, 768}, {0, 0}}, TapCase{{1024, 768}, {1024, 768}},
                      TapCase{{1024, 768}, {100, 275}}, TapCase{{1920, 1080}, {0, 768}},
                      TapCase{{1920, 1080}, {1366, 0}}, TapCase{{1920, 1080}, {300, 325}},
                      TapCase{{1920, 1080}, {512.5f, 383.25f}}));

TEST_F(EngineTest, TouchPointFollowsTheFramePixelsYDown) {
    RecordingLayer* layer = engine().runScene();
    engine().director().touch(1, eng::TouchPhase::Began, {10, 20});
    ASSERT_EQ(layer->touches().seen.size(), 1u);
    // At one pixel per point, 20 pixels down from the top is 768 - 20 = 748 points up.
    EXPECT_EQ(layer->touches().seen[0].point, (eng::Vec2{10, 748}));
}

// The 1024x768 frame of a running scene in a window of another size: scaled uniformly to fit,
// centred, in whole pixels; touches map through the same box, and outside it lie the bars.
struct WindowCase {
    const char* what;
    eng::Size window;
    eng::Rect box;
};

class FrameInWindow : public EngineTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(FrameInWindow, FitsUniformlyCentredAndMapsTouchesThroughTheSameBox) {
    const WindowCase& c = GetParam();
    eng::GLView& view = engine().view();
    view.setWindowSize(c.window);
    EXPECT_EQ(view.frameSize(), (eng::Size{1024, 768}));
    EXPECT_EQ(engine().director().getVisibleSize(), (eng::Size{1024, 768}));
    ASSERT_EQ(view.frameInWindow(), c.box);
    EXPECT_EQ(view.windowToFrame(c.box.origin), (eng::Vec2{0, 0}));
    EXPECT_EQ(view.windowToFrame({c.box.maxX(), c.box.maxY()}), (eng::Vec2{1024, 768}));
    EXPECT_FALSE(view.onBar(c.box.center()));
    const bool bars = c.box != eng::Rect{{0, 0}, c.window};
    const eng::Vec2 middle = c.box.center();
    // One expectation holds for the four neighbours. Once the box leaves part of the window free,
    // a point beside it counts as bar even outside the window, as (960, -1) does for the 1920x1080
    // window; when the box fills the window, none of them does.
    for (const eng::Vec2 beside :
         {eng::Vec2{c.box.minX() - 1, middle.y}, eng::Vec2{c.box.maxX() + 1, middle.y},
          eng::Vec2{middle.x, c.box.minY() - 1}, eng::Vec2{middle.x, c.box.maxY() + 1}}) {
        EXPECT_EQ(view.onBar(beside), bars) << beside.x << "," << beside.y;
    }
}

// Sizes round to the nearest pixel and offsets are rounded down: at 2400x500 the width is 1024 *
// 500 / 768 = 666.67, so 667, and (2400 - 667) / 2 = 866.5 becomes 866.
INSTANTIATE_TEST_SUITE_P(
    Windows, FrameInWindow,
    ::testing::Values(WindowCase{"same", {1024, 768}, {{0, 0}, {1024, 768}}},
                      WindowCase{"wider", {1920, 1080}, {{240, 0}, {1440, 1080}}},
                      WindowCase{"muchWider", {2400, 500}, {{866, 0}, {667, 500}}},
                      WindowCase{"taller", {300, 900}, {{0, 337}, {300, 225}}},
                      WindowCase{"twiceAsLarge", {2048, 1536}, {{0, 0}, {2048, 1536}}},
                      WindowCase{"tiny", {41, 30}, {{0, 0}, {40, 30}}}),
    ByWhat());

TEST_F(EngineTest, DrawOrderIsZThenArrivalAndReorderingComesToTheFront) {
    auto root = std::make_unique<eng::Node>();
    auto* a = root->addChild(eng::Sprite::create("a.png"), 1);
    root->addChild(eng::Sprite::create("b.png"), -1);
    auto* c = root->addChild(eng::Sprite::create("c.png"), 1);
    root->addChild(eng::Sprite::create("d.png"), 0);
    auto order = [&] {
        std::string names;
        root->visitInDrawOrder([&](const eng::Node& node) {
            names += node.pictureName().empty() ? std::string("root")
                                                : std::string(node.pictureName().substr(0, 1));
            names += ' ';
        });
        return names;
    };
    // The root is drawn after its child at z -1 and before those at 0 and 1; a and c share z 1 and
    // keep the order in which they were added.
    EXPECT_EQ(order(), "b root d a c ");
    root->reorderChild(a, 1);  // same z: now in front of c
    EXPECT_EQ(order(), "b root d c a ");
    root->reorderChild(c, -1);
    // c reaches z -1 later than b, so it is drawn after it.
    EXPECT_EQ(order(), "b c root d a ");
    EXPECT_EQ(c->localZOrder(), -1);
}

}  // namespace
}  // namespace enginetest
