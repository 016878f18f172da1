// The headless simulator: script commands, the trace, the node dump and the command line.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/application.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/platform.hpp"
#include "engine/sprite.hpp"
#include "engine/store.hpp"
#include "support/engine_fixture.hpp"
#include "support/file_size_limit.hpp"
#include "support/held_lock.hpp"
#include "tools/script/script_runner.hpp"

namespace {

namespace fs = std::filesystem;

// A design point of the 1024x768 board in the running scene, as the game computes it.
eng::Vec2 board(float x, float y) {
    // Uses the visible size at the time of the call, so a point computed before the view is set up
    // would not fit it. The axes scale apart: on 1920x1080 the visible board is 1366 by 768, and
    // board(512, 700) is (683, 700).
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    return {visible.width / 1024.0f * x, visible.height / 768.0f * y};
}

template <class LayerT>
std::unique_ptr<eng::Scene> sceneWith() {
    // The layer is added before init() runs, so it builds its children while it already belongs to
    // the scene, which owns it. The result of init() is not looked at; both layers used here
    // return true.
    auto scene = std::make_unique<eng::Scene>();
    scene->addChild(std::make_unique<LayerT>())->init();
    return scene;
}

// Logs every touch it ends, moves or cancels, in GL space.
void listenToTouches(eng::Node& node) {
    auto listener = std::make_unique<eng::TouchListener>();
    // A touch that begins is accepted but not logged, so a tap leaves one line, that of its end.
    listener->onTouchBegan = [](eng::Touch&) { return true; };
    listener->onTouchMoved = [](eng::Touch& touch) {
        // %g prints up to six significant digits and %f six decimals, hence "moved 768,582.667"
        // but "x==>100.000000" in the expected traces.
        eng::debugLog("moved %g,%g", static_cast<double>(touch.location().x),
                      static_cast<double>(touch.location().y));
    };
    listener->onTouchEnded = [](eng::Touch& touch) {
        eng::debugLog("x==>%f,y==>%f", static_cast<double>(touch.location().x),
                      static_cast<double>(touch.location().y));
    };
    listener->onTouchCancelled = [](eng::Touch&) { eng::debugLog("touch cancelled"); };
    eng::Director::getInstance()->eventDispatcher().addListener(std::move(listener), &node);
}

// The scene the probe moves on to: a picture that is not in the pack and a label.
class ProbeNext : public eng::Layer {
public:
    // The trace's scene line and expect-scene report this name, although the scene itself is a
    // plain eng::Scene.
    std::string_view name() const override { return "ProbeNext"; }
    bool init() override {
        // Neither absent.png nor nofont.ttf is in the pack, so building this layer traces two
        // missing lines, in this order and before the scene line. The quotes in the label's text
        // make the dump show how it escapes them.
        addChild(eng::Sprite::create("absent.png"))->setPosition(board(10, 20));
        auto* label = addChild(eng::Label::create("Case \"1\"", "nofont.ttf", 20), 3);
        label->setPosition(board(512, 700));
        label->setRotation(30);
        return true;
    }
};

// Two sprites of one picture (the one behind the layer first in drawing order), a hidden
// sprite, a menu with an enabled and a disabled button, a touch log, and a move to ProbeNext
// after 2 s of game time.
class ProbeLayer : public eng::Layer {
public:
    std::string_view name() const override { return "ProbeLayer"; }
    bool init() override {
        auto* front = addChild(eng::Sprite::create("Main_PLAY.png"), 1);
        front->setPosition(board(384, 192));
        // The box follows the scale: 200 by 100 becomes 100 by 150 about (384, 192), with its
        // lower left corner at (334, 117).
        front->setScale(0.5f, 1.5f);
        front->setOpacity(128);
        // The z of -1 puts this sprite first in drawing order though it is added second:
        // tap-picture Main_PLAY.png lands here, and number 2 lands on the sprite above.
        addChild(eng::Sprite::create("Main_PLAY.png"), -1)->setPosition(board(768, 576));
        auto* hidden = addChild(eng::Sprite::create("hint.png"), 1);
        hidden->setPosition(board(50, 50));
        // A scale of 0 leaves the node visible but its box empty, the case in which tap-picture
        // and drag-picture refuse.
        hidden->setScale(0.0f);

        auto* menu = addChild(eng::Menu::create(), 2);
        // Item positions are relative to the menu, so btn_next.png stands at (700, 100) on the
        // board and covers x 660 to 740. A tap by picture has to count in the menu's 100: at its
        // own (600, 100) it would miss the button.
        menu->setPosition(board(100, 0));
        menu->addItem(eng::MenuItemImage::create(
                          "btn_next.png", "btn_next_on.png",
                          [](eng::Node*) { eng::platform().audio().playEffect("Button Tap.wav"); }))
            ->setPosition(board(600, 100));
        auto* off = menu->addItem(eng::MenuItemImage::create("btn_off.png", "btn_off.png", {}));
        off->setPosition(board(600, 300));
        off->setEnabled(false);
        off->setVisible(false);

        listenToTouches(*this);
        scheduleOnce(&ProbeLayer::leave, 2.0f);
        return true;
    }
    void leave(float) { eng::Director::getInstance()->replaceScene(sceneWith<ProbeNext>()); }
};

struct ProbeSettings {
    // Without makesView the view is left to the runner; without launches the launch fails before
    // anything is traced.
    bool makesView = true;
    bool launches = true;
};

class ProbeApp : public eng::Application {
public:
    explicit ProbeApp(ProbeSettings settings) : settings_(settings) {}

    bool applicationDidFinishLaunching() override {
        if (!settings_.launches) return false;
        auto* director = eng::Director::getInstance();
        // The order of the calls from here on is the order of the three lines in kLaunch; a change
        // here has to be matched there.
        eng::platformLog(eng::LogPriority::Debug, "main", "probe launching");
        eng::platform().audio().playBackgroundMusic("theme.mp3", true);
        if (settings_.makesView) {
            if (!director->getOpenGLView()) {
                director->setOpenGLView(eng::platform().createGLView("Casebook"));
            }
            // FixedHeight keeps 768 points of height and lets the width follow the frame: 1080 /
            // 768 is 1.40625, and 1920 / 1.40625 is 1365.3, rounded up to 1366 points.
            director->getOpenGLView()->setDesignResolutionSize(1024, 768,
                                                               eng::ResolutionPolicy::FixedHeight);
        }
        director->runWithScene(sceneWith<ProbeLayer>());
        return true;
    }
    // Neither stopAnimation() nor startAnimation() leaves a trace line, so going to the background
    // and back shows as the two music lines.
    void applicationDidEnterBackground() override {
        eng::Director::getInstance()->stopAnimation();
        eng::platform().audio().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        eng::Director::getInstance()->startAnimation();
        eng::platform().audio().resumeBackgroundMusic();
    }

private:
    ProbeSettings settings_;
};

// The trace lines of the probe's launch.
constexpr const char* kLaunch =
    "T 0.000 plog D main \"probe launching\"\n"
    "T 0.000 music play \"theme.mp3\" loop\n"
    "T 0.000 scene ProbeLayer\n";

struct Outcome {
    int code = 0;
    std::string trace;
    std::string errors;
};

class SimulatorTest : public ::testing::Test {
protected:
    // Seven files go into pack_, and SimulatorCommandLine counts them to show that none was moved,
    // so a file added here changes that number. absent.png and nofont.ttf stay out, because
    // ProbeNext relies on their absence.
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        root_ = scratch_.path();
        pack_ = root_ / "pack";
        fs::create_directory(pack_);
        enginetest::writePng(pack_ / "Main_PLAY.png", 200, 100);
        enginetest::writePng(pack_ / "hint.png", 30, 30);
        enginetest::writePng(pack_ / "btn_next.png", 80, 40);
        enginetest::writePng(pack_ / "btn_next_on.png", 80, 40);
        enginetest::writePng(pack_ / "btn_off.png", 80, 40);
        enginetest::writeFile(pack_ / "theme.mp3", "RIFF");
        enginetest::writeFile(pack_ / "Button Tap.wav", "RIFF");
    }

    fs::path storeFile() const { return root_ / "store"; }

    // Runs the script in this process, with a new ScriptRunner and new streams for each call. The
    // runner makes the application itself through the factory, which holds its own copy of the
    // settings. The store file stays in the test's folder, so a test can read it once the run is
    // over.
    Outcome run(const std::string& script, eng::Size frame = {1024, 768},
                ProbeSettings settings = {}) {
        casebook::script::Options options;
        options.assets = pack_;
        options.frame = frame;
        options.store = storeFile();
        std::ostringstream trace, errors;
        casebook::script::ScriptRunner simulator(
            options, [settings] { return std::make_unique<ProbeApp>(settings); }, trace, errors);
        std::istringstream in(script);
        const int code = simulator.run(in);
        return {code, trace.str(), errors.str()};
    }

    testsupport::ScratchDir scratch_{"sim-test"};
    fs::path root_;
    fs::path pack_;
};

struct ScriptCase {
    const char* what;
    const char* script;
    const char* trace;  // after the launch
};

class SimulatorTrace : public SimulatorTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(SimulatorTrace, IsExact) {
    const Outcome outcome = run(GetParam().script);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.trace, std::string(kLaunch) + GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SimulatorTrace,
    ::testing::Values(
        // 3 frames of 16667 us; the timer's scene change is stamped with its own moment.
        ScriptCase{"TapsButtonAndTimer",
                   "# taps, a button, a timed scene change\n"
                   "\n"
                   "frames 3\n"
                   "tap 100 50\n"
                   "   wait 0.5   # a remark\n"
                   "tap-picture btn_next.png\n"
                   "wait 1.5\n"
                   "expect-scene ProbeNext\n",
                   "T 0.050 log \"x==>100.000000,y==>50.000000\"\n"
                   "T 0.550 effect \"Button Tap.wav\"\n"
                   "T 2.000 missing \"absent.png\"\n"
                   "T 2.000 missing \"nofont.ttf\"\n"
                   "T 2.000 scene ProbeNext\n"},
        // Game time stands still in the background and skips the first frame back; the
        // trace runs on host time.
        ScriptCase{"BackgroundDelaysGameTimeNotTheClock",
                   "wait 0.5\nbackground\nwait 1\nforeground\nwait 2\n",
                   "T 0.500 music pause\n"
                   "T 1.500 music resume\n"
                   "T 3.017 missing \"absent.png\"\n"
                   "T 3.017 missing \"nofont.ttf\"\n"
                   "T 3.017 scene ProbeNext\n"},
        ScriptCase{"SingleTouchCommands",
                   "down 10 20\nmove 30 40\ncancel\ndown2 500 600\nup2 510 610\n"
                   "down 1 2\nup 3 4\n",
                   "T 0.000 log \"moved 30,40\"\n"
                   "T 0.000 log \"touch cancelled\"\n"
                   "T 0.000 log \"x==>510.000000,y==>610.000000\"\n"
                   "T 0.000 log \"x==>3.000000,y==>4.000000\"\n"},
        // From the centre of the first sprite in drawing order, 20 points in three moves.
        ScriptCase{"DragMovesInSmallSteps", "drag-picture Main_PLAY.png 768 596\n",
                   "T 0.017 log \"moved 768,582.667\"\n"
                   "T 0.033 log \"moved 768,589.333\"\n"
                   "T 0.050 log \"moved 768,596\"\n"
                   "T 0.050 log \"x==>768.000000,y==>596.000000\"\n"},
        ScriptCase{"QuotedNameAndStoreWrite",
                   "tap-picture \"btn_next.png\" 1\nset Unlock_2 1002\nwait 0.25\n",
                   "T 0.000 effect \"Button Tap.wav\"\n"
                   "T 0.000 store set Unlock_2 1002\n"}),
    enginetest::ByWhat());

struct TapCase {
    const char* what;
    eng::Size frame;
    const char* command;
    const char* log;
};

class SimulatorTap : public SimulatorTest, public ::testing::WithParamInterface<TapCase> {};

// The script speaks in design units and the log in points of the view. The first picture stands at
// design x 768 and is logged at 768 * 1366 / 1024 = 1024.5, the second at 384 and is logged at
// 512.25. On 800x600 a tap at x 1000 still lands, since the numbers are not pixels.
TEST_P(SimulatorTap, LandsOnTheDesignPoint) {
    const Outcome outcome = run(std::string(GetParam().command) + "\n", GetParam().frame);
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    EXPECT_EQ(outcome.trace, std::string(kLaunch) + "T 0.000 log \"" + GetParam().log + "\"\n");
}

// On 1920x1080 the board is 1366 points wide (scale 1.40625), so x grows by 1366/1024.
INSTANTIATE_TEST_SUITE_P(
    Frames, SimulatorTap,
    ::testing::Values(
        TapCase{"Board", {1024, 768}, "tap 100 50", "x==>100.000000,y==>50.000000"},
        TapCase{"WideCentre", {1920, 1080}, "tap 512 384", "x==>683.000000,y==>384.000000"},
        TapCase{"WideTopRight", {1920, 1080}, "tap 1024 768", "x==>1366.000000,y==>768.000000"},
        TapCase{"WideOrigin", {1920, 1080}, "tap 0 0", "x==>0.000000,y==>0.000000"},
        TapCase{"DoubleDensity", {2048, 1536}, "tap 10.5 20.25", "x==>10.500000,y==>20.250000"},
        TapCase{"Small", {800, 600}, "tap 1000 700", "x==>1000.000000,y==>700.000000"},
        TapCase{"WideFirstPicture",
                {1920, 1080},
                "tap-picture Main_PLAY.png",
                "x==>1024.500000,y==>576.000000"},
        TapCase{"WideSecondPicture",
                {1920, 1080},
                "tap-picture Main_PLAY.png 2",
                "x==>512.250000,y==>192.000000"}),
    enginetest::ByWhat());

// The trace is that of an application with its own view, launch lines and touch point alike, so
// the view made for it has the board's size by the time of the tap.
TEST_F(SimulatorTest, AViewIsMadeForAnApplicationWithoutOne) {
    ProbeSettings noView;
    noView.makesView = false;
    const Outcome outcome = run("tap 100 50\n", {1024, 768}, noView);
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    EXPECT_EQ(outcome.trace,
              std::string(kLaunch) + "T 0.000 log \"x==>100.000000,y==>50.000000\"\n");
}

TEST_F(SimulatorTest, AFailedLaunchRunsNoScript) {
    ProbeSettings failing;
    failing.launches = false;
    const Outcome outcome = run("set Unlock_2 1002\n", {1024, 768}, failing);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.trace, "");
    EXPECT_EQ(outcome.errors, "casebook-sim: launch: the application failed to launch\n");
}

// Nodes come in drawing order, two spaces deeper per level, without a time. A box is a lower left
// corner and a size in the parent's space: btn_next.png, 80 by 40 at (600, 100), gives (560, 80),
// without the menu's 100. The first dump comes before the timer and the second at 2.1 s, after it,
// so both layers are covered.
TEST_F(SimulatorTest, DumpShowsTheTreeOfTheRunningScene) {
    const Outcome outcome = run("dump\nwait 2.1\ndump\n");
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    EXPECT_EQ(
        outcome.trace,
        std::string(kLaunch) +
            "Scene pos=(0,0) scale=(1,1) rot=0 z=0 opacity=255 visible=1 box=(0,0,1024,768)\n"
            "  Layer pos=(0,0) scale=(1,1) rot=0 z=0 opacity=255 visible=1 box=(0,0,1024,768)\n"
            "    Sprite \"Main_PLAY.png\" pos=(768,576) scale=(1,1) rot=0 z=-1 opacity=255 "
            "visible=1 box=(668,526,200,100)\n"
            "    Sprite \"Main_PLAY.png\" pos=(384,192) scale=(0.5,1.5) rot=0 z=1 opacity=128 "
            "visible=1 box=(334,117,100,150)\n"
            "    Sprite \"hint.png\" pos=(50,50) scale=(0,0) rot=0 z=1 opacity=255 visible=1 "
            "box=(50,50,0,0)\n"
            "    Menu pos=(100,0) scale=(1,1) rot=0 z=2 opacity=255 visible=1 box=(100,0,0,0)\n"
            "      Button \"btn_next.png\" pos=(600,100) scale=(1,1) rot=0 z=0 opacity=255 "
            "visible=1 box=(560,80,80,40) enabled=1\n"
            "      Button \"btn_off.png\" pos=(600,300) scale=(1,1) rot=0 z=0 opacity=255 "
            "visible=0 box=(560,280,80,40) enabled=0\n"
            "T 2.000 missing \"absent.png\"\n"
            "T 2.000 missing \"nofont.ttf\"\n"
            "T 2.000 scene ProbeNext\n"
            "Scene pos=(0,0) scale=(1,1) rot=0 z=0 opacity=255 visible=1 box=(0,0,1024,768)\n"
            "  Layer pos=(0,0) scale=(1,1) rot=0 z=0 opacity=255 visible=1 box=(0,0,1024,768)\n"
            "    Sprite \"absent.png\" pos=(10,20) scale=(1,1) rot=0 z=0 opacity=255 visible=1 "
            "box=(10,20,0,0)\n"
            "    Label text=\"Case \\\"1\\\"\" pos=(512,700) scale=(1,1) rot=30 z=3 opacity=255 "
            "visible=1 box=(512,700,0,0)\n");
}

// A named dump is the event that names it, then the same tree as a bare one.
TEST_F(SimulatorTest, ANamedDumpIsHeadedByItsName) {
    const Outcome outcome = run("dump\ndump \"the probe\"\n");
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    ASSERT_TRUE(outcome.trace.starts_with(kLaunch)) << outcome.trace;
    const std::string dumps = outcome.trace.substr(std::string(kLaunch).size());
    const std::string head = "T 0.000 dump \"the probe\"\n";
    // The bare dump runs first, so what stands before the heading is its output and what follows
    // the heading is the named dump's. No time passes between the two, so they have to be equal to
    // the letter.
    const size_t named = dumps.find(head);
    ASSERT_NE(named, std::string::npos) << dumps;
    EXPECT_TRUE(dumps.starts_with("Scene ")) << dumps;
    EXPECT_EQ(dumps.substr(named + head.size()), dumps.substr(0, named));
}

struct FailureCase {
    const char* what;
    std::string script;
    const char* error;
};

class SimulatorFailure : public SimulatorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SimulatorFailure, StopsWithTheLineOnStandardError) {
    // Whatever follows the failing line is not run.
    const Outcome outcome = run(GetParam().script + "\nset Unlock_2 1002\n");
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.errors, GetParam().error);
    EXPECT_EQ(outcome.trace.find("store set"), std::string::npos) << outcome.trace;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SimulatorFailure,
    ::testing::Values(
        FailureCase{"MissingPicture", "frames 1\ntap-picture nothing.png",
                    "casebook-sim: line 2: tap-picture nothing.png: no node of the running "
                    "scene shows \"nothing.png\"\n"},
        FailureCase{"PictureNumberTooHigh", "tap-picture Main_PLAY.png 3",
                    "casebook-sim: line 1: tap-picture Main_PLAY.png 3: only 2 node(s) of the "
                    "running scene show \"Main_PLAY.png\"\n"},
        FailureCase{"PictureNumberZero", "tap-picture Main_PLAY.png 0",
                    "casebook-sim: line 1: tap-picture Main_PLAY.png 0: not a node number (1 is "
                    "the first): 0\n"},
        FailureCase{"EmptyBox", "tap-picture hint.png",
                    "casebook-sim: line 1: tap-picture hint.png: the box of the node showing "
                    "\"hint.png\" is empty\n"},
        FailureCase{"DragEmptyBox", "drag-picture hint.png 1 1",
                    "casebook-sim: line 1: drag-picture hint.png 1 1: the box of the node "
                    "showing \"hint.png\" is empty\n"},
        FailureCase{"UnknownCommand", "# first\njump 1 2",
                    "casebook-sim: line 2: jump 1 2: unknown command \"jump\"\n"},
        FailureCase{"WrongScene", "expect-scene LevelScene",
                    "casebook-sim: line 1: expect-scene LevelScene: the running scene is "
                    "ProbeLayer\n"},
        FailureCase{"NotSeconds", "wait soon",
                    "casebook-sim: line 1: wait soon: not a number of seconds: soon\n"},
        FailureCase{"NegativeWait", "wait -1",
                    "casebook-sim: line 1: wait -1: not a number of seconds: -1\n"},
        FailureCase{"MissingCoordinate", "tap 1", "casebook-sim: line 1: tap 1: usage: tap X Y\n"},
        FailureCase{"DumpOfTwoNames", "dump a b",
                    "casebook-sim: line 1: dump a b: usage: dump [NAME]\n"},
        FailureCase{"BadCoordinate", "down 1 up",
                    "casebook-sim: line 1: down 1 up: not a number: up\n"},
        FailureCase{"ValueOutOfRange", "set Unlock_2 4294967296",
                    "casebook-sim: line 1: set Unlock_2 4294967296: not a 32-bit integer: "
                    "4294967296\n"},
        FailureCase{"UnterminatedQuote", "tap-picture \"Main_PLAY.png",
                    "casebook-sim: line 1: tap-picture \"Main_PLAY.png: unterminated quote\n"},
        FailureCase{"OverlongLine", "frames 1\n#" + std::string(64 * 1024, 'x'),
                    "casebook-sim: line 2: the line is longer than 65536 bytes\n"}),
    enginetest::ByWhat());

// One # and 65535 letters are exactly 65536 bytes, the greatest length still read. The command
// after it has no newline at its end and is run all the same.
TEST_F(SimulatorTest, ALineOfTheLongestLengthIsRead) {
    const Outcome outcome = run("#" + std::string(64 * 1024 - 1, 'x') + "\nset Unlock_2 1002");
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    EXPECT_EQ(outcome.trace, std::string(kLaunch) + "T 0.000 store set Unlock_2 1002\n");
}

enum class Obstacle { None, FullDisk, LockHeld };

struct StoreFailureCase {
    const char* what;
    const char* script;
    Obstacle obstacle;
    const char* key;
    // In the store's log line, which comes first.
    const char* reason;
};

class SimulatorStoreFailure : public SimulatorTest,
                              public ::testing::WithParamInterface<StoreFailureCase> {};

TEST_P(SimulatorStoreFailure, IsTracedAfterItsReasonAndTheRunGoesOn) {
    const StoreFailureCase& c = GetParam();
    Outcome outcome;
    {
        // The optionals set up just the obstacle the row asks for, and the end of the block lifts
        // it before the checks. With a file size limit of 0 the write is refused with the system's
        // "File too large", which stands in for a full disk.
        std::optional<enginetest::FileSizeLimit> full;
        if (c.obstacle == Obstacle::FullDisk) full.emplace(0);
        std::optional<enginetest::HeldLock> held;
        if (c.obstacle == Obstacle::LockHeld) {
            // The store's lock is a file of its own, named after the store with .lock added. While
            // it is held here, the run cannot get it.
            held.emplace(fs::path(storeFile().string() + ".lock"));
            ASSERT_TRUE(held->held());
        }
        outcome = run(std::string(c.script) + "\n");
    }
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    ASSERT_EQ(outcome.trace.rfind(kLaunch, 0), 0u) << outcome.trace;
    std::istringstream lines(outcome.trace.substr(std::string_view(kLaunch).size()));
    std::string log, failed, rest;
    std::getline(lines, log);
    std::getline(lines, failed);
    // Reading up to a NUL takes everything left after the two lines. It has to be empty, so no
    // "store set" line comes for a write that failed.
    std::getline(lines, rest, '\0');
    EXPECT_EQ(log.rfind("T 0.000 plog W store \"", 0), 0u) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_EQ(failed, "T 0.000 store failed " + std::string(c.key));
    EXPECT_EQ(rest, "");
}

// RefusedKey has a real TAB within its quotes, so the key stays one word and reaches the store,
// which turns it down with no obstacle needed.
INSTANTIATE_TEST_SUITE_P(
    Writes, SimulatorStoreFailure,
    ::testing::Values(StoreFailureCase{"RefusedKey", "set \"Unlock\t2\" 5", Obstacle::None,
                                       "Unlock\t2", "keys may not contain TAB"},
                      StoreFailureCase{"FullDisk", "set Unlock_2 1002", Obstacle::FullDisk,
                                       "Unlock_2", "File too large"},
                      StoreFailureCase{"LockHeld", "set Unlock_2 1002", Obstacle::LockHeld,
                                       "Unlock_2", "cannot lock"}),
    enginetest::ByWhat());

TEST_F(SimulatorTest, SetWritesTheStoreFile) {
    const Outcome outcome = run("set Unlock_2 1002\nset Unlock_10 -7\n");
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    EXPECT_EQ(outcome.trace, std::string(kLaunch) +
                                 "T 0.000 store set Unlock_2 1002\n"
                                 "T 0.000 store set Unlock_10 -7\n");
    // The run is over and its own store is gone, so a new FileStore has to get both values from
    // the file.
    const eng::FileStore store(storeFile());
    EXPECT_EQ(store.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(store.getInteger("Unlock_10"), -7);
}

// The casebook-sim tool with the game, on the test's own small pack.
class SimulatorTool : public SimulatorTest {
protected:
    // The environment goes in front of the command, where the shell applies NAME='value' to this
    // one process. Paths stand in single quotes to allow spaces, so they must not hold a single
    // quote themselves. CASEBOOK_SIM_PATH is a string literal, joined to its neighbours when
    // compiled.
    Outcome tool(const std::string& arguments, const std::string& script,
                 const std::string& environment = "") {
        const fs::path in = root_ / "script.txt", out = root_ / "out.txt", err = root_ / "err.txt";
        enginetest::writeFile(in, script);
        const std::string command = environment + " '" CASEBOOK_SIM_PATH "' " + arguments + " <'" +
                                    in.string() + "' >'" + out.string() + "' 2>'" + err.string() +
                                    "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked; -1 marks
        // a tool that did not exit by itself.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
    }
    static std::string readFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string packArgument() const { return "--assets '" + pack_.string() + "'"; }
};

TEST_F(SimulatorTool, RunsAScriptFromStandardInputAndStopsAtAFailure) {
    const Outcome outcome =
        tool(packArgument() + " --frame 1920x1080 --dt 0.02 --store '" + storeFile().string() + "'",
             "wait 0.1\nset Unlock_2 1002\nbogus\nset Unlock_3 1003\n");
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.trace.find("T 0.100 store set Unlock_2 1002\n"), std::string::npos)
        << outcome.trace;
    EXPECT_EQ(outcome.trace.find("Unlock_3"), std::string::npos) << outcome.trace;
    EXPECT_NE(outcome.errors.find("casebook-sim: line 3: bogus: unknown command \"bogus\"\n"),
              std::string::npos)
        << outcome.errors;
    EXPECT_EQ(eng::FileStore(storeFile()).getInteger("Unlock_2"), 1002);
}

// TMPDIR points the tool's temporary folder into an empty one, where a leftover would be seen. The
// second round shows that the first left nothing in its way.
TEST_F(SimulatorTool, DefaultStoreLivesInATemporaryFolderRemovedAtExit) {
    const fs::path scratch = root_ / "tmp";
    fs::create_directory(scratch);
    const std::string environment = "TMPDIR='" + scratch.string() + "'";
    for (int run = 0; run < 2; ++run) {
        const Outcome outcome = tool(packArgument(), "set Unlock_2 1002\n", environment);
        EXPECT_EQ(outcome.code, 0) << outcome.errors;
        EXPECT_TRUE(fs::is_empty(scratch));
    }
}

struct CommandLineCase {
    const char* what;
    // "{root}" stands for the test's folder, in both.
    const char* arguments;
    // In the rows below, 2 stands for a command line the tool refuses, 1 for a script that cannot
    // be read once opened, and 0 for the help.
    int code;
    const char* errorStart;
};

class SimulatorCommandLine : public SimulatorTool,
                             public ::testing::WithParamInterface<CommandLineCase> {
protected:
    // The search begins again at the front after each replacement and ends when no placeholder is
    // left, so the folder's own path must not contain one. 6 is the length of {root}.
    std::string withRoot(std::string text) const {
        for (size_t at; (at = text.find("{root}")) != std::string::npos;)
            text.replace(at, 6, root_.string());
        return text;
    }
};

TEST_P(SimulatorCommandLine, IsChecked) {
    // The test's pack comes first, so that only a row's own --assets can replace it.
    const Outcome outcome = tool(packArgument() + " " + withRoot(GetParam().arguments), "");
    EXPECT_EQ(outcome.code, GetParam().code) << outcome.errors;
    // Just the beginning is compared, so a row can leave out the rest of a message; an empty
    // start, as in Help, matches whatever was written.
    const std::string errorStart = withRoot(GetParam().errorStart);
    EXPECT_EQ(outcome.errors.substr(0, errorStart.size()), errorStart);
    if (std::string_view(GetParam().arguments) == "--help") {
        EXPECT_EQ(outcome.trace.rfind("usage: casebook-sim [--assets DIR]", 0), 0u);
    }
    // Nothing named on the command line is moved, a store named by mistake least of all.
    EXPECT_EQ(std::distance(fs::directory_iterator(pack_), fs::directory_iterator()), 7);
    EXPECT_FALSE(fs::exists(root_ / "pack.corrupt"));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SimulatorCommandLine,
    ::testing::Values(
        CommandLineCase{"Help", "--help", 0, ""},
        CommandLineCase{"UnknownOption", "--speed 2", 2, "casebook-sim: unknown option --speed"},
        CommandLineCase{"BadFrame", "--frame 1920", 2, "casebook-sim: --frame wants"},
        CommandLineCase{"ZeroStep", "--dt 0", 2, "casebook-sim: --dt wants"},
        CommandLineCase{"NoValue", "--store", 2, "casebook-sim: --store needs a value"},
        CommandLineCase{"EmptyStore", "--store ''", 2,
                        "casebook-sim: --store wants a file name, not an empty one (see --help)\n"},
        CommandLineCase{"FolderAsStore", "--store={root}/pack", 2,
                        "casebook-sim: --store \"{root}/pack\" names a folder (see --help)\n"},
        CommandLineCase{"StoreUnderAFile", "--store {root}/pack/hint.png/store", 2,
                        "casebook-sim: --store \"{root}/pack/hint.png/store\" lies under "
                        "\"{root}/pack/hint.png\", which is not a folder (see --help)\n"},
        CommandLineCase{"NoAssets", "--assets /nonexistent/pack", 2,
                        "casebook-sim: no asset folder"},
        CommandLineCase{"NoScript", "/nonexistent/script.txt", 2,
                        "casebook-sim: cannot read script"},
        CommandLineCase{"FolderAsScript", "/", 1,
                        "casebook-sim: line 1: cannot read the script: Is a directory\n"}),
    enginetest::ByWhat());

}  // namespace
