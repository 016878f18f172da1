// Timed actions: exact end values, easing, sequences, repetition and frame animation.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/actions.hpp"
#include "engine/sprite.hpp"
#include "support/engine_fixture.hpp"

namespace enginetest {
namespace {

using enginetest::PrintTo;

// Checks easing curves as plain functions, then runs actions on sprites and compares the node's
// state with exact floats. A table case that needs an action holds a function that builds or wraps
// it, because runAction takes ownership and each test needs a new object. Time is moved by hand,
// by engine().advance(total, frame) or engine().step(length). The order of calls matters: give the
// action, change the node by hand where the test asks for it, move time, then read the node.
struct CurveCase {
    const char* what;
    double (*curve)(double);
    double t;
    double value;
    // 0 for the points every variant of a curve hits exactly.
    double tolerance = 0;
};

class EasingCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EasingCurve, PassesThroughItsPoints) {
    // With a tolerance of 0 EXPECT_NEAR accepts only an equal value, so those points may not carry
    // even a rounding error.
    EXPECT_NEAR(GetParam().curve(GetParam().t), GetParam().value, GetParam().tolerance);
}

// Back-in-out at a quarter: 2t = 1/2 into t^2 ((s + 1) t - s) / 2 with s = 1.70158 * 1.525.
constexpr double kBackQuarter = (1 - 1.70158 * 1.525) / 16;

// Inside the bounces: 121/16 (t - c)^2 + h, with each bounce's centre c and height h.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingCurve,
    ::testing::Values(
        CurveCase{"backInOutStart", &eng::EaseBackInOut::curve, 0.0, 0.0},
        CurveCase{"backInOutMiddle", &eng::EaseBackInOut::curve, 0.5, 0.5},
        CurveCase{"backInOutEnd", &eng::EaseBackInOut::curve, 1.0, 1.0},
        CurveCase{"backInOutQuarter", &eng::EaseBackInOut::curve, 0.25, kBackQuarter, 1e-12},
        CurveCase{"backInOutThreeQuarters", &eng::EaseBackInOut::curve, 0.75, 1 - kBackQuarter,
                  1e-12},
        CurveCase{"bounceOutStart", &eng::EaseBounceOut::curve, 0.0, 0.0},
        CurveCase{"bounceOutEnd", &eng::EaseBounceOut::curve, 1.0, 1.0},
        CurveCase{"bounceOutQuarter", &eng::EaseBounceOut::curve, 0.25, 121.0 / 16 / 16, 1e-12},
        CurveCase{"bounceOutHalf", &eng::EaseBounceOut::curve, 0.5, 0.75 + 1.0 / 64, 1e-12},
        CurveCase{"bounceOutThreeQuarters", &eng::EaseBounceOut::curve, 0.75, 0.9375 + 9.0 / 256,
                  1e-12},
        CurveCase{"bounceOutLastBounce", &eng::EaseBounceOut::curve, 0.95, 0.984375 + 1.0 / 6400,
                  1e-12}),
    ByWhat());

TEST(EasingCurve, BackInOutDipsBelowTheStartAndOvershootsTheEnd) {
    EXPECT_LT(eng::EaseBackInOut::curve(0.1), 0.0);
    EXPECT_GT(eng::EaseBackInOut::curve(0.9), 1.0);
}

// The state an action drives, compared field by field and exactly.
struct Pose {
    eng::Vec2 position;
    // The defaults are a sprite's untouched values, so a case lists fields only up to the last one
    // its action changes: {{10, 20}, 1, 1, 0, 0} is rotation 0 and opacity 0.
    float scaleX = 1, scaleY = 1, rotation = 0;
    uint8_t opacity = 255;
    friend bool operator==(const Pose&, const Pose&) = default;
};
// GoogleTest finds this through Pose's namespace, so the two must stay together. Opacity is
// widened to int because a uint8_t streams as a character.
void PrintTo(const Pose& p, std::ostream* out) {
    *out << "pos(" << p.position.x << "," << p.position.y << ") scale(" << p.scaleX << ","
         << p.scaleY << ") rot " << p.rotation << " opacity " << int{p.opacity};
}
Pose poseOf(const eng::Node& node) {
    return {node.position(), node.scaleX(), node.scaleY(), node.rotation(), node.opacity()};
}

struct EndCase {
    const char* what;
    std::function<std::unique_ptr<eng::Action>()> make;
    Pose end;  // from a start pose of (10, 20), scale 1, rotation 0, opacity 255
};

class ActionEnd : public EngineTest,
                  public ::testing::WithParamInterface<std::tuple<EndCase, double>> {};

TEST_P(ActionEnd, LeavesTheNodeExactlyOnTheTarget) {
    const auto& [c, frame] = GetParam();
    RecordingLayer* layer = engine().runScene();
    auto* sprite = layer->addChild(eng::Sprite::create(kPicture40x40));
    sprite->setPosition(10, 20);
    sprite->runAction(c.make());
    // 3 s outlasts the longest case, the 2.9 s bounce; a longer action in the table would be read
    // in mid-flight.
    engine().advance(3.0, frame);
    EXPECT_EQ(poseOf(*sprite), c.end);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

// Neither coordinate has an exact binary form, so an end computed as start plus full distance
// could miss the target by a rounding error.
const eng::Vec2 kOdd{333.3f, -12.7f};

// Eight cases at three frame lengths make 24 tests. A 0.35 s frame is longer than the whole 0.3 s
// ScaleTo, so a frame that runs past the end must still stop on the target.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionEnd,
    ::testing::Combine(
        ::testing::Values(
            EndCase{"moveTo", [] { return eng::MoveTo::create(0.7f, kOdd); }, {kOdd}},
            EndCase{"scaleToPerAxis",
                    [] { return eng::ScaleTo::create(0.3f, 1.3f, 0.9f); },
                    {{10, 20}, 1.3f, 0.9f}},
            EndCase{"rotateBy",
                    [] { return eng::RotateBy::create(1.1f, 725.5f); },
                    {{10, 20}, 1, 1, 725.5f}},
            EndCase{"fadeOut", [] { return eng::FadeOut::create(0.45f); }, {{10, 20}, 1, 1, 0, 0}},
            EndCase{"zeroDuration",
                    [] { return eng::ScaleTo::create(0.0f, 2.5f); },
                    {{10, 20}, 2.5f, 2.5f}},
            EndCase{"backInOut",
                    [] { return eng::EaseBackInOut::create(eng::MoveTo::create(0.8f, kOdd)); },
                    {kOdd}},
            EndCase{"bounceOut",
                    [] { return eng::EaseBounceOut::create(eng::MoveTo::create(2.9f, kOdd)); },
                    {kOdd}},
            EndCase{"sequence",
                    [] {
                        // The zero-length scale has no frame of its own and still has to take
                        // effect. In a frame from 0 to 0.35 s the first move ends at 0.3 s, the
                        // scale applies, and the last move is already 0.05 s under way.
                        return eng::Sequence::create(eng::MoveTo::create(0.3f, {1, 2}),
                                                     eng::ScaleTo::create(0.0f, 0.5f),
                                                     eng::MoveTo::create(0.4f, kOdd));
                    },
                    {kOdd, 0.5f, 0.5f}}),
        ::testing::Values(1.0 / 60, 0.05, 0.35)),
    [](const auto& param) {
        // 1/60 s gives moveTo_every16ms. Test names must be unique, so two frame lengths within
        // the same millisecond would clash.
        const double frame = std::get<1>(param.param);
        return std::string(std::get<0>(param.param).what) + "_every" +
               std::to_string(static_cast<int>(frame * 1000)) + "ms";
    });

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = engine().runScene();
        sprite = layer->addChild(eng::Sprite::create(kPicture40x40));
    }
    RecordingLayer* layer = nullptr;
    eng::Sprite* sprite = nullptr;
};

TEST_F(ActionTest, BackInOutOvershootsTheTargetBeforeSettling) {
    sprite->runAction(eng::EaseBackInOut::create(eng::MoveTo::create(1.0f, {100, 0})));
    // Eased progress is about -0.0375 at 0.1 s, so x is near -3.75; at 0.9 s it is about 1.0375,
    // near 103.75.
    engine().advance(0.1, 0.1);
    EXPECT_LT(sprite->position().x, 0.0f);
    engine().advance(0.8, 0.1);
    EXPECT_GT(sprite->position().x, 100.0f);
    engine().advance(0.1, 0.1);
    EXPECT_EQ(sprite->position().x, 100.0f);
}

// Every step of a sequence is on its own target at the moment it ends.
TEST_F(ActionTest, SequenceStepsEndOnTheirTargetsAtTheirBoundaries) {
    sprite->runAction(eng::Sequence::create(eng::MoveTo::create(1.5f, {30, 0}),
                                            eng::MoveTo::create(0.2f, {30, 40}),
                                            eng::MoveTo::create(0.9f, {-7, 40})));
    // Lengths count from the previous check, so these fall 1.5, 1.7 and 2.6 s after the start. A
    // sum of times that drifted would leave the sprite just short of a target or already heading
    // for the next.
    const std::vector<std::pair<double, eng::Vec2>> boundaries = {
        {1.5, {30, 0}}, {0.2, {30, 40}}, {0.9, {-7, 40}}};
    for (const auto& [length, target] : boundaries) {
        engine().step(length);
        EXPECT_EQ(sprite->position(), target) << "at " << engine().now() << "us";
    }
}

TEST_F(ActionTest, StartValuesAreTakenWhenTheSceneStartsRunning) {
    BuiltScene next = engine().buildScene();
    auto* mover = next.layer->addChild(eng::Sprite::create(kPicture40x40));
    mover->runAction(eng::MoveTo::create(1.0f, {100, 0}));
    mover->runAction(eng::Sequence::create(eng::ScaleTo::create(1.0f, 3.0f)));
    mover->setPosition(50, 0);  // moved by hand after the action was given, before it starts
    mover->setScale(2.0f);
    // This wait is as long as the actions themselves: if their time ran before the scene does, the
    // sprite would already be at 100.
    engine().advance(1.0, 0.1);
    EXPECT_EQ(mover->position(), (eng::Vec2{50, 0}));

    // A length of 0 leaves out the fade. Half a second later the values are 50 + (100 - 50) / 2 =
    // 75 and 2 + (3 - 2) / 2 = 2.5.
    engine().director().replaceScene(std::move(next.scene), 0.0f);
    engine().advance(0.5, 0.1);
    EXPECT_EQ(mover->position(), (eng::Vec2{75, 0}));
    EXPECT_EQ(mover->scaleX(), 2.5f);
}

// However it is wrapped, a move takes its start where the node stood when it was run, not
// where it was put by hand before the next frame.
struct WrapCase {
    const char* what;
    std::function<std::unique_ptr<eng::Action>(std::unique_ptr<eng::MoveTo>)> wrap;
};

class StartValues : public EngineTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(StartValues, AreTakenWhenTheActionIsRunOnARunningNode) {
    RecordingLayer* layer = engine().runScene();
    auto* sprite = layer->addChild(eng::Sprite::create(kPicture40x40));
    sprite->runAction(GetParam().wrap(eng::MoveTo::create(1.0f, {100, 0})));
    sprite->setPosition(60, 0);
    engine().advance(0.5, 0.1);
    // Halfway from 0 to 100. A start taken at the first frame would be 60 and give 80 here.
    EXPECT_EQ(sprite->position(), (eng::Vec2{50, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Wrappers, StartValues,
    ::testing::Values(
        WrapCase{
            "plain",
            [](std::unique_ptr<eng::MoveTo> move) -> std::unique_ptr<eng::Action> { return move; }},
        WrapCase{"sequence",
                 [](std::unique_ptr<eng::MoveTo> move) -> std::unique_ptr<eng::Action> {
                     return eng::Sequence::create(std::move(move));
                 }},
        WrapCase{"repeatForever",
                 [](std::unique_ptr<eng::MoveTo> move) -> std::unique_ptr<eng::Action> {
                     return eng::RepeatForever::create(eng::Sequence::create(std::move(move)));
                 }}),
    ByWhat());

TEST_F(ActionTest, SettingAPropertyByHandDoesNotStopTheAction) {
    sprite->runAction(eng::MoveTo::create(1.0f, {100, 0}));
    engine().advance(0.5, 0.1);
    // The action has to overwrite this on its way to the target. One that added its remaining 50
    // points to the current position would end at x -450.
    sprite->setPosition(-500, -500);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
    engine().advance(0.5, 0.1);
    EXPECT_EQ(sprite->position(), (eng::Vec2{100, 0}));
}

TEST_F(ActionTest, RepeatForeverTakesFreshStartValuesEveryRound) {
    sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 90)));
    engine().advance(2.5, 0.05);
    // Two full rounds of 90 plus half of a third. Rounds that reused the first start value would
    // show 45.
    EXPECT_EQ(sprite->rotation(), 225.0f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, FrameAnimationShowsEachPictureForItsDelayAndStopsOnTheLast) {
    sprite->runAction(
        eng::FrameAnimation::create({kPicture100x50, kPicture200x100, kPicture40x40}, 0.1f, 2));
    // The waits add up to 0.05, 0.15, 0.25, 0.35, 0.55 and 1.55 s: the middle of a 0.1 s slot each
    // time, then well past the end at 2 * 3 * 0.1 = 0.6 s. The sprite begins with the 40x40
    // picture, so the first check also shows that the first frame appears without waiting out a
    // delay.
    const std::vector<std::pair<double, std::string>> expected = {
        {0.05, kPicture100x50}, {0.1, kPicture200x100}, {0.1, kPicture40x40},
        {0.1, kPicture100x50},  {0.2, kPicture40x40},   {1.0, kPicture40x40}};
    for (const auto& [wait, picture] : expected) {
        engine().step(wait);
        EXPECT_EQ(sprite->pictureName(), picture) << "at " << engine().now() << "us";
    }
    EXPECT_EQ(sprite->contentSize(), (eng::Size{40, 40}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace enginetest
