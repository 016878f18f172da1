// The SDL platform's input and lifecycle: window events become touches in design points and the
// application's background and foreground.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/touch.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

// Drives the SDL platform with made-up events and checks what reaches the game. The tests queue
// events with SDL_PushEvent, then a single pumpEvents or drainEvents call works through the whole
// queue. Touches come out at the fixture's listener, which appends them to seen_, while background
// and foreground calls come out at the counters of this application. SetUp empties the queue last,
// so the expected sequences can be exact.
class CountingApplication final : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0, foregrounds = 0;
};

// One listener callback as plain values, so that a test can compare the whole sequence once the
// pump has returned.
struct Seen {
    std::string phase;
    int id;
    eng::Vec2 location;  // design points, y up
};

class PlatformTest : public testing::Test {
protected:
    void SetUp() override {
        // Checked first: a fatal failure here ends SetUp and skips the test body, so the runtime
        // is not used without a window and context.
        ASSERT_EQ(engine_.failure(), "");
        ASSERT_TRUE(engine_.runtime().launch(app_));
        auto scene = std::make_unique<eng::Scene>();
        auto* layer = scene->addChild(std::make_unique<eng::Layer>());
        auto listener = std::make_unique<eng::TouchListener>();
        listener->onTouchBegan = [this](eng::Touch& t) {
            seen_.push_back({"began", t.id(), t.location()});
            return true;
        };
        listener->onTouchMoved = [this](eng::Touch& t) {
            seen_.push_back({"moved", t.id(), t.location()});
        };
        listener->onTouchEnded = [this](eng::Touch& t) {
            seen_.push_back({"ended", t.id(), t.location()});
        };
        listener->onTouchCancelled = [this](eng::Touch& t) {
            seen_.push_back({"cancelled", t.id(), t.location()});
        };
        // The layer pointer stays good after the scene is moved into the director: the move hands
        // over ownership, and the scene and its children stay where they are in memory.
        engine_.director().eventDispatcher().addListener(std::move(listener), layer);
        engine_.director().runWithScene(std::move(scene));
        // Only the events the test pushes: a display server's own (focus, exposure) go first.
        SDL_PumpEvents();
        // A flush drops only what is already queued, so the pump has to come before it to bring in
        // what the display server still holds.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // SDL_Event is a union, so the type decides which member is filled. Coordinates are window
    // pixels with y down, and `button` is ignored for motion.
    static void mouse(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    // Finger coordinates are fractions of the window, 0 to 1 with y down, not pixels.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }
    static void window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    EngineOnSdl engine_;
    CountingApplication app_;
    std::vector<Seen> seen_;
};

TEST_F(PlatformTest, LeftButtonIsTouchZeroAndFingersTouchesOfTheirOwn) {
    mouse(SDL_MOUSEMOTION, 0, 5, 5);  // no button held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5);
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    mouse(SDL_MOUSEMOTION, 0, 110, 60);
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 70);
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    ASSERT_TRUE(engine_.platform().pumpEvents(engine_.runtime()));

    struct Expected {
        const char* phase;
        int id;
        float x, y;
    };
    // The window is 1024x768, so only y changes for the mouse: 768 - 50 = 718. The finger is
    // scaled first: 0.5 * 1024 = 512 across and 768 - 0.25 * 768 = 576 up. SDL's finger id 77
    // arrives as touch 1, as 0 is the mouse's.
    const Expected expected[] = {
        {"began", 0, 100, 718}, {"moved", 0, 110, 708}, {"ended", 0, 120, 698},
        {"began", 1, 512, 576}, {"ended", 1, 512, 576},
    };
    // The exact count also proves that the free motion and the right button gave no touch, and it
    // keeps the loop inside `expected`.
    ASSERT_EQ(seen_.size(), std::size(expected));
    for (size_t i = 0; i < seen_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_[i].phase, expected[i].phase);
        EXPECT_EQ(seen_[i].id, expected[i].id);
        EXPECT_FLOAT_EQ(seen_[i].location.x, expected[i].x);
        EXPECT_FLOAT_EQ(seen_[i].location.y, expected[i].y);
    }
}

TEST_F(PlatformTest, MinimisingOrLeavingIsTheBackgroundOnceAndComingBackTheForeground) {
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    // Either event alone could mean the background; sent together they must count once.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(engine_.platform().pumpEvents(engine_.runtime()));
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 0);
    // The held button never comes up in the background: its touch is cancelled.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_.back().phase, "cancelled");

    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(engine_.platform().pumpEvents(engine_.runtime()));
    EXPECT_EQ(app_.backgrounds, 1);
    EXPECT_EQ(app_.foregrounds, 1);
}

TEST_F(PlatformTest, ClosingTheWindowEndsThePump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(engine_.platform().pumpEvents(engine_.runtime()));
}

TEST_F(PlatformTest, DrainingDropsInputAndSeesTheWindowClose) {
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    EXPECT_TRUE(engine_.platform().drainEvents());
    // The same press through pumpEvents would have recorded a "began".
    EXPECT_TRUE(seen_.empty());
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(engine_.platform().drainEvents());
}

}  // namespace
}  // namespace casebook::desktop_test
