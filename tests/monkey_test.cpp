// The monkey's invariants against small applications that break one of them when their only
// button is pressed, and against the game itself.

#include "tools/monkey/monkey.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/director.hpp"
#include "engine/menu.hpp"
#include "engine/platform.hpp"
#include "engine/sprite.hpp"
#include "game/app/entry.hpp"
#include "game/common/game_state.hpp"
#include "support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

using Fault = std::function<void(eng::Layer& layer, eng::Menu& menu)>;

// A layer with a single button whose press runs the fault, so the monkey has to find and press it
// before anything goes wrong.
class FaultyLayer : public eng::Layer {
public:
    explicit FaultyLayer(Fault fault) : fault_(std::move(fault)) {}
    bool init() override {
        auto* menu = addChild(eng::Menu::create());
        // The callback keeps plain pointers to the layer and the menu. Both stay valid while the
        // button can be pressed, as the layer holds the menu and the menu holds the button.
        auto button = eng::MenuItemImage::create("play.png", "play.png", [this, menu](eng::Node*) {
            // Calling an empty std::function throws, so a layer built without a fault just ignores
            // the press.
            if (fault_) fault_(*this, *menu);
        });
        // The middle of the 1024 by 768 design size that `FaultyApp` sets: 1024 / 2 = 512 and 768
        // / 2 = 384.
        button->setPosition(512.0f, 384.0f);
        menu->addItem(std::move(button));
        return true;
    }

private:
    Fault fault_;
};

// The least an application needs to run: a view, a design size and one scene holding the faulty
// layer.
class FaultyApp : public eng::Application {
public:
    explicit FaultyApp(Fault fault) : fault_(std::move(fault)) {}
    bool applicationDidFinishLaunching() override {
        auto* director = eng::Director::getInstance();
        // The view has to be set first, since the next line reads it back from the director.
        director->setOpenGLView(eng::platform().createGLView("Test"));
        director->getOpenGLView()->setDesignResolutionSize(1024, 768,
                                                           eng::ResolutionPolicy::FixedHeight);
        auto scene = std::make_unique<eng::Scene>();
        auto layer = std::make_unique<FaultyLayer>(fault_);
        // make_unique only runs the constructor; without this call the layer would have no menu
        // and no button.
        layer->init();
        scene->addChild(std::move(layer));
        director->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override { eng::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override {
        eng::Director::getInstance()->startAnimation();
    }

private:
    Fault fault_;
};

// Holds the options shared by the tests below. GoogleTest builds a new fixture for each test, so
// changes to `options_` don't carry over from one to the next.
class MonkeyTest : public testing::Test {
protected:
    void SetUp() override {
        // With an empty path, the "store" removed before each run would be a relative one, in the
        // working directory.
        ASSERT_FALSE(scratch_.path().empty());
        options_.scratch = scratch_.path();
        options_.assets = CASEBOOK_ASSET_DIR;
        // A key and its opening value. The faulty application that writes 2 to Unlock_2 is caught
        // against this 1002.
        options_.progressKeys = {{"Unlock_2", 1002}};
    }

    // Swaps the key from `SetUp` for the game's own list. Call it before `runGame`, or the game's
    // writes are judged by the wrong keys.
    void playTheGame() {
        options_.progressKeys.clear();
        for (const casebook::ProgressKey& key : casebook::progressKeys())
            options_.progressKeys.push_back({key.key, key.openingValue});
    }
    casebook::monkey::MonkeyResult runGame(std::ostream* script = nullptr) {
        // Each run starts without the progress saved by the one before, which replaying a seed
        // depends on. Removing a file that isn't there is no error.
        fs::remove(options_.scratch / "store");
        return casebook::monkey::runMonkey(
            options_,
            [] {
                // Set each time an application is created, so a value left by an earlier run can't
                // make the next one differ.
                MUSIC = 1;
                return casebook::createApplication();
            },
            script);
    }

    testsupport::ScratchDir scratch_{"monkey-test"};
    casebook::monkey::MonkeyOptions options_;
};

// A fault to run on the button's press, with `name` used as the test's name.
struct FaultCase {
    const char* name;
    Fault fault;
    // A part of the failure the monkey must report; empty when there is nothing to find.
    const char* found;
};

// `MonkeyTest` already derives from testing::Test, so only the parameter interface is added here.
class MonkeyFaultTest : public MonkeyTest, public testing::WithParamInterface<FaultCase> {};

// Runs the fault under three seeds of up to 400 events each, so that finding it doesn't hang on
// one lucky sequence.
TEST_P(MonkeyFaultTest, IsFoundWithinAFewHundredEvents) {
    const FaultCase& fault = GetParam();
    options_.events = 400;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        options_.seed = seed;
        // What one seed's run stored, such as a wrong Unlock_2, must not be there for the next.
        fs::remove(options_.scratch / "store");
        const auto result = casebook::monkey::runMonkey(
            options_, [&] { return std::make_unique<FaultyApp>(fault.fault); });
        // The first character is the terminating zero when `found` is empty, which marks the
        // healthy case.
        if (*fault.found) {
            EXPECT_NE(result.failure.find(fault.found), std::string::npos) << result.failure;
            // Fewer than 400 events shows that the run stopped at the failure; the healthy
            // application must use up all 400.
            EXPECT_LT(result.events, options_.events);
        } else {
            EXPECT_EQ(result.failure, "");
            EXPECT_EQ(result.events, options_.events);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MonkeyFaultTest,
    testing::Values(
        FaultCase{"Healthy", [](eng::Layer&, eng::Menu&) {}, ""},
        FaultCase{"DialogWithoutButton",
                  [](eng::Layer&, eng::Menu& menu) {
                      // With its menu hidden, the only button is out of reach while the director
                      // is paused, so the game could not go on.
                      menu.setVisible(false);
                      eng::Director::getInstance()->pause();
                  },
                  "paused and no enabled button"},
        FaultCase{"DisabledButtonUnderPause",
                  [](eng::Layer&, eng::Menu& menu) {
                      // Here the menu stays visible and only the button is disabled. The cast
                      // holds because `FaultyLayer` puts nothing but one MenuItemImage into the
                      // menu.
                      static_cast<eng::MenuItemImage&>(*menu.children().front()).setEnabled(false);
                      eng::Director::getInstance()->pause();
                  },
                  "paused and no enabled button"},
        FaultCase{
            "WrongProgressValue",
            [](eng::Layer&, eng::Menu&) { eng::platform().store().setInteger("Unlock_2", 2); },
            "Unlock_2 written with 2"},
        FaultCase{"NodeEveryFrame",
                  [](eng::Layer& layer, eng::Menu&) {
                      // Each firing adds a node that is never removed, so the count keeps growing
                      // after a single press.
                      layer.scheduleTimer(
                          eng::TimerId::named("leak"),
                          [&layer](float) { layer.addChild(std::make_unique<eng::Node>()); }, 0.0f,
                          true);
                  },
                  "nodes: built with"},
        FaultCase{"MissingPicture",
                  [](eng::Layer& layer, eng::Menu&) {
                      layer.addChild(eng::Sprite::create("no such picture.png"));
                  },
                  "missing file \"no such picture.png\""}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

// The monkey is deterministic: a seed replays to the same script.
TEST_F(MonkeyTest, SeedReplaysTheSameRun) {
    options_.events = 300;
    options_.seed = 42;
    playTheGame();
    // Each run writes its script to a stream of its own, and the two texts must match to the
    // character.
    std::ostringstream first, second;
    const auto a = runGame(&first);
    const auto b = runGame(&second);
    EXPECT_EQ(a.failure, "");
    EXPECT_EQ(first.str(), second.str());
    // The reach is compared as well, so that the same script must also have led to the same
    // places.
    EXPECT_EQ(a.reach.summary(), b.reach.summary());
}

// Two seeds of the CI set, cut short, play a puzzle case to its end: a monkey that loses its aim
// stops here rather than going on passing without reaching anything.
TEST_F(MonkeyTest, SeedsReachTheEndOfACase) {
    options_.events = 1500;
    playTheGame();
    // Summed over both seeds: the expectations below hold for the two runs together, and neither
    // seed has to meet them alone.
    casebook::monkey::MonkeyReach reach;
    for (const uint64_t seed : {28, 30}) {
        options_.seed = seed;
        const auto result = runGame();
        // Failures are checked for each seed, before its reach is added.
        EXPECT_EQ(result.failure, "") << "seed " << seed;
        reach.add(result.reach);
    }
    // Looks for a scene whose name is `head` followed directly by a digit: "LevelScene3" counts,
    // "LevelScene" or "LevelSceneIntro" doesn't. The size is compared first, so the index stays
    // inside the name.
    const auto started = [&](const std::string& head) {
        return std::any_of(reach.scenes.begin(), reach.scenes.end(), [&](const auto& scene) {
            return scene.first.size() > head.size() && scene.first.starts_with(head) &&
                   std::isdigit(static_cast<unsigned char>(scene.first[head.size()]));
        });
    };
    // Attached to each expectation, so a failure shows how far the monkey got.
    const std::string summary = reach.summary();
    EXPECT_TRUE(started("LevelScene")) << summary;
    EXPECT_TRUE(started("Puzzle")) << summary;
    EXPECT_GT(reach.dialogs, 0) << summary;
    EXPECT_GT(reach.puzzlesCompleted, 0) << summary;
    // The clue popup's button and the arrest screen's.
    EXPECT_TRUE(reach.buttonsPressed.contains("mission_complete_continue.png")) << summary;
    EXPECT_TRUE(reach.buttonsPressed.contains("suspect_arrest_Arrest_btn.png")) << summary;
    EXPECT_GT(reach.progressWrites, 0) << summary;
    EXPECT_GE(reach.storeWrites, reach.progressWrites) << summary;
}

}  // namespace
