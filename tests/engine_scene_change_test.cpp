// Scene change through a fade: touches off, the later request wins, the outgoing scene's timers
// and listeners frozen at once and its actions once the fade is dark, the outgoing scene released
// only after the fade, the incoming one running from the fade's start.

#include <gtest/gtest.h>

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

class SceneChangeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        outgoing = engine().runScene();
        outgoing->addChild(outgoingLife.node());
    }
    eng::Director& director() { return engine().director(); }
    // Builds a scene whose layer holds a CountedNode, so that its release can be seen.
    RecordingLayer* request(const Liveness& life, float fade = 0.5f) {
        BuiltScene built = engine().buildScene();
        built.layer->addChild(life.node());
        director().replaceScene(std::move(built.scene), fade);
        return built.layer;
    }
    RecordingLayer* outgoing = nullptr;
    Liveness outgoingLife;
};

TEST_F(SceneChangeTest, NoTouchReachesAnySceneDuringTheFade) {
    Liveness incomingLife;
    RecordingLayer* incoming = nullptr;
    outgoing->touches().onSeen = [&](const SeenTouch& touch) {
        if (touch.phase == "ended") incoming = request(incomingLife);
    };
    engine().tap({100, 100});
    ASSERT_NE(incoming, nullptr);
    EXPECT_EQ(director().getRunningScene(), incoming->parent());
    EXPECT_TRUE(director().isInTransition());

    engine().press({300, 300}, 2);  // held across the end of the fade
    for (int i = 0; i < 4; ++i) {
        engine().step(0.1);
        engine().tap({100, 100});
    }
    EXPECT_EQ(outgoing->touches().phases(), (std::vector<std::string>{"began", "ended"}));
    engine().step(0.1);
    ASSERT_FALSE(director().isInTransition());
    engine().release({300, 300}, 2);
    EXPECT_TRUE(incoming->touches().seen.empty());

    engine().tap({100, 100});
    EXPECT_EQ(incoming->touches().phases(), (std::vector<std::string>{"began", "ended"}));
}

TEST_F(SceneChangeTest, TheOutgoingSceneIsOnScreenUntilTheFadeIsDark) {
    const eng::Scene* before = director().getRunningScene();
    Liveness incomingLife;
    request(incomingLife);
    engine().step(0.1);
    const eng::Scene* after = director().getRunningScene();
    EXPECT_NE(after, before);
    EXPECT_EQ(director().sceneOnScreen(), before);
    EXPECT_FLOAT_EQ(director().fadeDarkness(), 0.4f);
    engine().step(0.2);
    EXPECT_EQ(director().sceneOnScreen(), after);
    EXPECT_FLOAT_EQ(director().fadeDarkness(), 0.8f);
    engine().step(0.2);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().fadeDarkness(), 0.0f);
}

TEST_F(SceneChangeTest, TheLaterRequestOfOneHandlerWinsAndTheDiscardedSceneIsReleased) {
    Liveness firstLife, secondLife;
    RecordingLayer* second = nullptr;
    outgoing->touches().onSeen = [&](const SeenTouch& touch) {
        if (touch.phase != "ended") return;
        BuiltScene first = engine().buildScene();
        first.layer->addChild(firstLife.node());
        // The build's side effects: a sound, a timer and an action of its own.
        engine().platform().audio().playEffect(kSound);
        engine().recordTimer(*first.layer, "first", 0.1f);
        first.layer->runAction(eng::MoveTo::create(1.0f, {5, 5}));
        director().replaceScene(std::move(first.scene), 0.5f);
        ASSERT_EQ(firstLife.alive(), 1);
        second = request(secondLife);
        EXPECT_EQ(firstLife.alive(), 0);
    };
    engine().tap({100, 100});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(director().getRunningScene(), second->parent());
    EXPECT_EQ(engine().trace, (std::vector<std::string>{"effect \"Button Tap.wav\""}));
    EXPECT_EQ(director().scheduler().size(), 0u);
    EXPECT_EQ(director().actionManager().size(), 0u);

    engine().advance(1.0, 0.1);
    EXPECT_EQ(director().getRunningScene(), second->parent());
    EXPECT_EQ(secondLife.alive(), 1);
    EXPECT_EQ(outgoingLife.alive(), 0);
    EXPECT_TRUE(engine().events.empty());
}

// A clue popup due 0.5 s after a tap pauses the director; a tap on home at 0.3 s leaves the
// scene. The popup, and a scene change it had pending, must never come. The scene's actions and
// particles, which call nothing back, go on while the fade shows it and stop once it is dark.
TEST_F(SceneChangeTest, TheOutgoingScenesTimersFreezeWhenItsFadeStartsItsActionsWhenItIsDark) {
    auto* mover = outgoing->addChild(eng::Sprite::create(kPicture40x40));
    mover->runAction(eng::MoveTo::create(1.0f, {100, 0}));
    auto* effect = outgoing->addChild(eng::ParticleSystem::create(kParticleFile));
    auto ages = [&] {
        std::vector<float> out;
        for (const auto& particle : effect->particles())
            out.push_back(particle.age);
        return out;
    };
    Liveness strayLife;
    engine().recordTimer(*outgoing, "popup", 0.5f, false, [&] { director().pause(); });
    engine().recordTimer(*outgoing, "goNext", 0.6f, false, [&] { request(strayLife); });
    engine().advance(0.3, 0.1);
    Liveness homeLife;
    RecordingLayer* home = request(homeLife);
    const std::vector<float> atTheStart = ages();
    // Past both due times and past the dark point (0.25 s in), still fading: moved through the
    // frames that began before it was dark.
    engine().advance(0.3, 0.1);
    ASSERT_TRUE(director().isInTransition());
    EXPECT_EQ(mover->position(), (eng::Vec2{60, 0}));
    const std::vector<float> atTheDark = ages();
    EXPECT_NE(atTheDark, atTheStart);
    engine().advance(0.1, 0.1);
    ASSERT_TRUE(director().isInTransition());
    EXPECT_EQ(mover->position(), (eng::Vec2{60, 0}));
    EXPECT_EQ(ages(), atTheDark);
    EXPECT_EQ(outgoingLife.alive(), 1);

    engine().advance(0.1, 0.1);
    EXPECT_TRUE(engine().events.empty());
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), home->parent());
    EXPECT_EQ(strayLife.alive(), 0);
    EXPECT_EQ(outgoingLife.alive(), 0);
    engine().tap({100, 100});
    EXPECT_EQ(home->touches().phases(), (std::vector<std::string>{"began", "ended"}));
}

enum class Source { Timer, TouchHandler, MenuCallback };

struct ReleaseCase {
    const char* what;
    Source source;
    float fade;
};

class OutgoingRelease : public SceneChangeTest,
                        public ::testing::WithParamInterface<ReleaseCase> {};

// Released at a safe point after the fade, never inside the callback that asked to leave.
TEST_P(OutgoingRelease, HappensAfterTheFadeOutsideItsOwnCallbacks) {
    const ReleaseCase& c = GetParam();
    Liveness incomingLife;
    bool asked = false;
    auto leave = [&] {
        request(incomingLife, c.fade);
        asked = true;
        EXPECT_EQ(outgoingLife.alive(), 1) << "released inside its own callback";
    };
    switch (c.source) {
        case Source::Timer:
            engine().recordTimer(*outgoing, "leave", 0.05f, false, leave);
            break;
        case Source::TouchHandler:
            outgoing->touches().onSeen = [&](const SeenTouch& t) {
                if (t.phase == "began") leave();
            };
            break;
        case Source::MenuCallback: {
            auto* menu = outgoing->addChild(eng::Menu::create());
            menu->addItem(eng::MenuItemImage::create(kPicture200x100, kPicture200x100,
                                                     [&](eng::Node*) { leave(); }))
                ->setPosition(500, 500);
            break;
        }
    }
    engine().press({500, 500});
    engine().release({500, 500});
    engine().step(0.1);
    ASSERT_TRUE(asked);
    if (c.fade > 0) {
        engine().step(0.3);
        EXPECT_EQ(outgoingLife.alive(), 1);
        engine().step(0.2);
    }
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(outgoingLife.alive(), 0);
    EXPECT_EQ(incomingLife.alive(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, OutgoingRelease,
    ::testing::Values(ReleaseCase{"timerWithFade", Source::Timer, 0.5f},
                      ReleaseCase{"timerWithoutFade", Source::Timer, 0.0f},
                      ReleaseCase{"touchWithFade", Source::TouchHandler, 0.5f},
                      ReleaseCase{"touchWithoutFade", Source::TouchHandler, 0.0f},
                      ReleaseCase{"menuWithFade", Source::MenuCallback, 0.5f},
                      ReleaseCase{"menuWithoutFade", Source::MenuCallback, 0.0f}),
    ByWhat());

TEST_F(SceneChangeTest, APausedDirectorCannotFreezeAFade) {
    // The outgoing scene's dialog paused the director; its menu leaves for the title.
    director().pause();
    RecordingLayer* incoming = nullptr;
    Liveness incomingLife;
    auto* menu = outgoing->addChild(eng::Menu::create());
    menu->addItem(eng::MenuItemImage::create(kPicture200x100, kPicture200x100,
                                             [&](eng::Node*) {
                                                 incoming = request(incomingLife);
                                                 // The incoming scene's own dialog pauses the
                                                 // director during the fade.
                                                 engine().recordTimer(*incoming, "dialog", 0.1f,
                                                                      false,
                                                                      [&] { director().pause(); });
                                             }))
        ->setPosition(500, 500);
    engine().tap({500, 500});
    ASSERT_NE(incoming, nullptr);
    EXPECT_FALSE(director().isPaused());
    for (int i = 0; i < 30; ++i)
        engine().step(1.0 / 60);
    EXPECT_EQ(engine().events, (std::vector<Event>{{"dialog", 100'000}}));
    EXPECT_TRUE(director().isPaused());
    EXPECT_FALSE(director().isInTransition());
    engine().tap({100, 100});
    EXPECT_EQ(incoming->touches().phases(), (std::vector<std::string>{"began", "ended"}));
}

TEST_F(SceneChangeTest, TheIncomingSceneStartsRunningWhenTheFadeStarts) {
    Liveness incomingLife;
    BuiltScene next = engine().buildScene();
    next.layer->addChild(incomingLife.node());
    auto* mover = next.layer->addChild(eng::Sprite::create(kPicture40x40));
    mover->runAction(eng::MoveTo::create(1.0f, {100, 0}));
    engine().recordTimer(*next.layer, "incoming", 0.2f);
    auto scene = std::make_shared<std::unique_ptr<eng::Scene>>(std::move(next.scene));
    // Asked for from a timer in the middle of a frame: the fade starts at its due time.
    engine().recordTimer(*outgoing, "leave", 0.1f, false,
                         [&, scene] { director().replaceScene(std::move(*scene)); });
    engine().step(0.25);
    EXPECT_FLOAT_EQ(director().fadeDarkness(), 0.6f);
    engine().step(0.25);
    EXPECT_EQ(mover->position(), (eng::Vec2{40, 0}));
    EXPECT_EQ(engine().events, (std::vector<Event>{{"leave", 100'000}, {"incoming", 300'000}}));
}

TEST_F(SceneChangeTest, ARequestOfTheIncomingSceneWaitsForTheFadeToEnd) {
    Liveness incomingLife, thirdLife;
    RecordingLayer* incoming = request(incomingLife);
    RecordingLayer* third = nullptr;
    engine().recordTimer(*incoming, "next", 0.1f, false, [&] { third = request(thirdLife); });
    engine().advance(0.4, 0.1);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(director().getRunningScene(), incoming->parent());
    engine().advance(0.1, 0.1);
    EXPECT_EQ(director().getRunningScene(), third->parent());
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(outgoingLife.alive(), 0);
    EXPECT_EQ(incomingLife.alive(), 1);
    engine().advance(0.5, 0.1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(incomingLife.alive(), 0);
}

// Resized under a running scene, the window shows that scene's frame whole until the next scene,
// which is built for the window and gets it as its frame when it starts.
TEST_F(SceneChangeTest, AResizeKeepsTheRunningScenesFrameUntilTheNextScene) {
    eng::GLView& view = engine().view();
    view.setWindowSize({1920, 1080});
    EXPECT_EQ(director().getVisibleSize(), (eng::Size{1024, 768}));
    // Design (100, 200) is frame pixel (100, 568), drawn 1.40625 times as large right of a
    // 240-pixel bar; a touch on the bar reaches nothing.
    const eng::Vec2 drawnAt{240 + 100 * 1.40625f, 568 * 1.40625f};
    for (const eng::Vec2 pixel : {drawnAt, eng::Vec2{100, 540}}) {
        director().touch(1, eng::TouchPhase::Began, pixel);
        director().touch(1, eng::TouchPhase::Ended, pixel);
    }
    ASSERT_EQ(outgoing->touches().phases(), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(outgoing->touches().seen[0].point, (eng::Vec2{100, 200}));

    BuiltScene next;
    {
        const eng::GLView::WindowLayout forTheWindow(&view);
        next = engine().buildScene();
    }
    EXPECT_EQ(next.layer->contentSize(), (eng::Size{1366, 768}));
    EXPECT_EQ(director().getVisibleSize(), (eng::Size{1024, 768}));
    director().replaceScene(std::move(next.scene));
    engine().step(0.1);
    // The incoming scene runs in its frame while the outgoing one fades out in its own.
    EXPECT_EQ(director().sceneOnScreen(), outgoing->parent());
    EXPECT_EQ(director().frameOnScreen(), (eng::Size{1024, 768}));
    EXPECT_EQ(director().getVisibleSize(), (eng::Size{1366, 768}));
    engine().step(0.2);
    EXPECT_EQ(director().sceneOnScreen(), next.layer->parent());
    EXPECT_EQ(director().frameOnScreen(), (eng::Size{1920, 1080}));
    EXPECT_EQ(view.frameInWindow(), (eng::Rect{{0, 0}, {1920, 1080}}));
}

}  // namespace
}  // namespace enginetest
