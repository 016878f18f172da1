// Game time: timer order and dedupe, independence from the frame step, pause and stop.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.hpp"
#include "engine/menu.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "support/engine_fixture.hpp"

namespace enginetest {
namespace {

using enginetest::PrintTo;

// A node with member-function timers, the way game layers schedule them.
class Clue : public eng::Node {
public:
    explicit Clue(Engine& engine) : engine_(engine) {}
    void popup(float) { engine_.record("popup"); }

private:
    Engine& engine_;
};

class TimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = engine().runScene();
    }
    RecordingLayer* layer = nullptr;
};

TEST_F(TimerTest, AOneShotAskedForAgainWhilePendingKeepsItsFirstDueTime) {
    auto* clue = layer->addChild(std::make_unique<Clue>(engine()));
    clue->scheduleOnce(&Clue::popup, 1.0f);
    engine().advance(0.5, 0.1);
    // Made at 0.5 s, these two requests would come due at 1.5 s and 0.6 s. The popup is still
    // pending for the same node and member function, so both are dropped and it comes once, at 1.0
    // s.
    clue->scheduleOnce(&Clue::popup, 1.0f);
    clue->scheduleOnce(&Clue::popup, 0.1f);
    engine().advance(2.0, 0.1);
    EXPECT_EQ(engine().events, (std::vector<Event>{{"popup", 1'000'000}}));
    EXPECT_FALSE(clue->isScheduled(&Clue::popup));

    // Once fired, the same callback can be asked for again.
    clue->scheduleOnce(&Clue::popup, 0.25f);
    // Asked for at 2.5 s, so due at 2.75 s.
    engine().advance(1.0, 0.1);
    EXPECT_EQ(engine().events.back(), (Event{"popup", 2'750'000}));
}

TEST_F(TimerTest, ARepeatingTimerCanUnscheduleItselfFromItsCallback) {
    int fired = 0;
    layer->scheduleTimer(
        eng::TimerId::named("tick"),
        [&](float) {
            engine().record("tick");
            // With frames of one second, both ticks fall inside the first frame. Unscheduling has
            // to take effect between firings within that frame; otherwise a third tick at 0.6 s
            // would follow.
            if (++fired == 2) layer->unscheduleTimer(eng::TimerId::named("tick"));
        },
        0.2f, true);
    engine().advance(2.0, 1.0);
    EXPECT_EQ(engine().events, (std::vector<Event>{{"tick", 200'000}, {"tick", 400'000}}));
    EXPECT_FALSE(layer->isTimerScheduled(eng::TimerId::named("tick")));
}

TEST_F(TimerTest, AOneShotScheduledInItsOwnCallbackCountsFromItsDueTime) {
    // The callback passes itself on to the next timer, so it is held in a named std::function and
    // captured by reference. It must outlive the advance below.
    std::function<void(float)> again = [&](float) {
        engine().record("again");
        if (engine().events.size() < 3) {
            layer->scheduleTimer(eng::TimerId::named("again"), again, 0.3f, false);
        }
    };
    layer->scheduleTimer(eng::TimerId::named("again"), again, 0.3f, false);
    // Frames end at 0.25, 0.5, 0.75 and 1.0 s. Counting from frame ends instead of due times would
    // put the firings at 0.5, 1.0 and 1.5 s.
    engine().advance(2.0, 0.25);  // frames do not meet the due times
    EXPECT_EQ(engine().events,
              (std::vector<Event>{{"again", 300'000}, {"again", 600'000}, {"again", 900'000}}));
}

TEST_F(TimerTest, TimersDueTogetherFireInTheOrderTheyWereCreated) {
    auto* first = layer->addChild(std::make_unique<eng::Node>());
    auto* second = layer->addChild(std::make_unique<eng::Node>());
    // The timers are created against the order of the nodes: second's before first's, and the
    // parent layer's last. At 0.5 s the repeating "z" fires between "y" and "w", so a repeat keeps
    // the place its creation gave it.
    engine().recordTimer(*second, "x", 0.5f);
    engine().recordTimer(*first, "y", 0.5f);
    engine().recordTimer(*first, "z", 0.25f, true);
    engine().recordTimer(*layer, "w", 0.5f);
    engine().step(0.75);  // one frame holds them all
    EXPECT_EQ(engine().events, (std::vector<Event>{{"z", 250'000},
                                                   {"x", 500'000},
                                                   {"y", 500'000},
                                                   {"z", 500'000},
                                                   {"w", 500'000},
                                                   {"z", 750'000}}));
}

// A chained timeline of one-shots, a repeating timer, a move and a particle effect; every
// frame step must give the same events at the same game times, and the same node state in them.
struct Timeline {
    std::vector<Event> events;
    // The number of live particles at each event, in the same order as the events.
    std::vector<size_t> particles;
};

Timeline runTimeline(double frame) {
    Engine engine({1024, 768});
    RecordingLayer* layer = engine.runScene();
    auto* mover = layer->addChild(eng::Sprite::create(kPicture40x40));
    auto* sparks = layer->addChild(eng::ParticleSystem::create(kParticleFile));
    Timeline timeline;
    // The mover's position goes into the event name, so comparing events also compares how far the
    // move had got at that game time.
    auto note = [&](const std::string& name) {
        char x[32];
        std::snprintf(x, sizeof x, " x=%g", static_cast<double>(mover->position().x));
        engine.record(name + x);
        timeline.particles.push_back(sparks->particles().size());
    };
    auto once = [&](const std::string& name, float seconds, std::function<void()> then) {
        // The lambda copies name and then because both are parameters of a call that has returned
        // by the time the timer fires. The copied note still refers to locals of runTimeline,
        // which live until the last advance is over.
        layer->scheduleTimer(
            eng::TimerId::named(name),
            [=](float) {
                note(name);
                if (then) then();
            },
            seconds, false);
    };
    int ticks = 0;
    layer->scheduleTimer(
        eng::TimerId::named("tick"),
        [&](float) {
            note("tick");
            // The third tick, at 0.9 s, would put "late" at 1.5 s; "middle" fired at 0.75 s and
            // already set it for 1.25 s.
            ++ticks;
            // Already pending from "middle": keeps its due time.
            if (ticks == 3) once("late", 0.6f, {});
            // The fifth tick falls at 1.5 s, the same time as "final" (1.25 + 0.25). The tick's
            // timer was created first, so it fires first.
            if (ticks == 5) layer->unscheduleTimer(eng::TimerId::named("tick"));
        },
        0.3f, true);
    // The move starts at 0.35 s and covers 100 units in a second, so x is 100 * (t - 0.35) until
    // it stops at 100: 25 at 0.6 s, 55 at 0.9 s, 90 at 1.25 s.
    once("intro", 0.35f, [&] {
        mover->runAction(eng::MoveTo::create(1.0f, {100, 0}));
        once("middle", 0.4f, [&] { once("late", 0.5f, [&] { once("final", 0.25f, {}); }); });
    });
    engine.advance(3.0, frame);
    timeline.events = engine.events;
    return timeline;
}

class FrameStep : public ::testing::TestWithParam<double> {};

TEST_P(FrameStep, GivesTheSameTimeline) {
    const Timeline timeline = runTimeline(GetParam());
    EXPECT_EQ(timeline.events, (std::vector<Event>{{"tick x=0", 300'000},
                                                   {"intro x=0", 350'000},
                                                   {"tick x=25", 600'000},
                                                   {"middle x=40", 750'000},
                                                   {"tick x=55", 900'000},
                                                   {"tick x=85", 1'200'000},
                                                   {"late x=90", 1'250'000},
                                                   {"tick x=100", 1'500'000},
                                                   {"final x=100", 1'500'000}}));
    // For the 1/60 case this checks that a run repeats itself; for the other two, that the effect
    // does not depend on the frame step.
    EXPECT_EQ(timeline.particles, runTimeline(1.0 / 60).particles);
    // Guards against an effect that emitted nothing, whose counts would match trivially.
    EXPECT_GT(timeline.particles.back(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, FrameStep, ::testing::Values(1.0 / 60, 1.0 / 30, 0.05),
                         [](const auto& param) {
                             // Test names allow no decimal point, so the step is given in whole
                             // microseconds: 1/60 s becomes every16666us.
                             return "every" + std::to_string(static_cast<int>(param.param * 1e6)) +
                                    "us";
                         });

TEST_F(TimerTest, PauseFreezesTimersActionsAndParticlesWhileTouchesAndMenusGoOn) {
    auto& director = engine().director();
    auto* mover = layer->addChild(eng::Sprite::create(kPicture40x40));
    mover->runAction(eng::MoveTo::create(2.0f, {200, 0}));
    auto* sparks = layer->addChild(eng::ParticleSystem::create(kParticleFile));
    engine().recordTimer(*layer, "tick", 0.25f, true);
    engine().recordTimer(*layer, "dialog", 0.5f, false, [&] { director.pause(); });
    auto* menu = layer->addChild(eng::Menu::create());
    menu->addItem(eng::MenuItemImage::create(kPicture200x100, kPicture200x100,
                                             [&](eng::Node*) {
                                                 engine().record("close");
                                                 director.resume();
                                             }))
        ->setPosition(800, 100);

    engine().advance(0.5, 1.0 / 60);
    ASSERT_TRUE(director.isPaused());
    const size_t particles = sparks->particles().size();
    for (int i = 0; i < 120; ++i)
        engine().step(1.0 / 60);
    EXPECT_EQ(engine().now(), 500'000);
    EXPECT_EQ(mover->position(), (eng::Vec2{50, 0}));
    EXPECT_EQ(sparks->particles().size(), particles);

    director.pause();  // on and off, not counted
    engine().tap({20, 20});
    EXPECT_EQ(layer->touches().phases(), (std::vector<std::string>{"began", "ended"}));
    // The menu item's callback resumes the director, and one resume undoes both pauses. The
    // "close" event carries 500,000 because game time stood still until then.
    engine().tap({800, 100});
    EXPECT_FALSE(director.isPaused());
    engine().step(0.25);
    EXPECT_EQ(engine().events, (std::vector<Event>{{"tick", 250'000},
                                                   {"tick", 500'000},
                                                   {"dialog", 500'000},
                                                   {"close", 500'000},
                                                   {"tick", 750'000}}));
    EXPECT_EQ(mover->position(), (eng::Vec2{75, 0}));
    EXPECT_GT(sparks->particles().size(), particles);
}

TEST_F(TimerTest, NothingAdvancesWhileStoppedNorInTheFirstStepAfterAStart) {
    auto& director = engine().director();
    auto* mover = layer->addChild(eng::Sprite::create(kPicture40x40));
    mover->runAction(eng::MoveTo::create(2.0f, {200, 0}));
    engine().recordTimer(*layer, "tick", 0.5f, true);
    engine().advance(1.0, 0.1);
    const std::vector<Event> before = engine().events;

    director.stopAnimation();
    for (int i = 0; i < 5; ++i)
        engine().step(1.0);
    director.startAnimation();
    // Counted, these 30 s would fire the tick 60 more times and finish the move. The first step
    // after a start is dropped whole, and the next one counts in full.
    engine().step(30.0);  // the host's first frame spans the whole stop
    EXPECT_EQ(engine().now(), 1'000'000);
    EXPECT_EQ(engine().events, before);
    EXPECT_EQ(mover->position(), (eng::Vec2{100, 0}));

    engine().step(0.5);
    EXPECT_EQ(engine().now(), 1'500'000);
    EXPECT_EQ(engine().events.back(), (Event{"tick", 1'500'000}));
    EXPECT_EQ(mover->position(), (eng::Vec2{150, 0}));
}

TEST_F(TimerTest, AFadeDoesNotAdvanceWhileStopped) {
    auto& director = engine().director();
    director.replaceScene(engine().buildScene().scene, 0.5f);
    engine().step(0.2);
    ASSERT_TRUE(director.isInTransition());
    director.stopAnimation();
    for (int i = 0; i < 5; ++i)
        engine().step(1.0);
    director.startAnimation();
    // Longer than the fade, so it would end it if counted. With 0.2 s done before the stop, the
    // 0.3 s step below completes the 0.5 s.
    engine().step(5.0);
    EXPECT_TRUE(director.isInTransition());
    engine().step(0.3);
    EXPECT_FALSE(director.isInTransition());
}

TEST_F(TimerTest, ANodeBuiltBeforeItsSceneRunsStartsItsTimersAndActionsWithTheScene) {
    BuiltScene next = engine().buildScene();
    auto* mover = next.layer->addChild(eng::Sprite::create(kPicture40x40));
    mover->runAction(eng::MoveTo::create(1.0f, {100, 0}));
    engine().recordTimer(*next.layer, "ready", 1.0f);
    // The scene is built but not running, so these two seconds reach neither its timer nor its
    // action.
    engine().advance(2.0, 0.1);
    EXPECT_TRUE(engine().events.empty());
    EXPECT_EQ(mover->position(), (eng::Vec2{0, 0}));

    engine().director().replaceScene(std::move(next.scene), 0.5f);
    // The scene runs from 2.0 s, when the fade starts: the mover is halfway after 0.5 s, and the
    // one-second timer comes due at 3.0 s.
    engine().advance(0.5, 0.1);
    EXPECT_EQ(mover->position(), (eng::Vec2{50, 0}));
    engine().advance(1.0, 0.1);
    EXPECT_EQ(engine().events, (std::vector<Event>{{"ready", 3'000'000}}));
    EXPECT_EQ(mover->position(), (eng::Vec2{100, 0}));
}

}  // namespace
}  // namespace enginetest
