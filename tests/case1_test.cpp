// What case 1 shows of the scene every case shares, played from launch through casebook-sim
// scripts (tests/scripts/case1_*.sim): score, clock and game over, hint meter, settings column,
// sound switch and dialogs, and a lost case that stays lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "game/common/board.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/game_state.hpp"
#include "game/investigation/InvestigationScene.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"

namespace {

using enginetest::PrintTo;
using simtrace::attr;
using simtrace::clockOf;
using simtrace::Dump;
using simtrace::first;
using simtrace::kClick;
using simtrace::kClue;
using simtrace::kFind;
using simtrace::kMiss;
using simtrace::kNextGroup;
using simtrace::kTick;
using simtrace::labelAt;
using simtrace::Play;
using simtrace::scoreOf;
using simtrace::showing;

constexpr const char* kHint = "effect \"magical_stars.mp3\"";
constexpr const char* kUnlock2 = "store set Unlock_2 1002";

using Case1Test = gametest::GameFixture;

// ---- search, clock, hint, settings, dialogs ----

TEST_F(Case1Test, TheScoreFollowsFindsAndMisses) {
    const Play run = playScripts({"case1_open.sim", "case1_score.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(scoreOf(run.dump("start")), "0");
    EXPECT_EQ(scoreOf(run.dump("one find")), "10");
    EXPECT_EQ(scoreOf(run.dump("one miss")), "5");
    // The bar and the edge cost nothing; an object of group 2 while group 1 is on costs 5.
    EXPECT_EQ(scoreOf(run.dump("second miss")), "0");
    EXPECT_EQ(run.count(kMiss), 2u);
    EXPECT_EQ(attr(first(showing(run.dump("second miss"), "L1_object_07.png")), "pos"),
              "(1002,255)");
}

struct BoardFrame {
    const char* what;
    eng::Size frame;
};

class Case1Board : public Case1Test, public ::testing::WithParamInterface<BoardFrame> {
protected:
    // Both axes of a pulsing node, which the pulse makes equal.
    void expectScale(std::string_view picture, float scale) {
        EXPECT_NEAR(node(picture).scaleX(), scale, 1e-4) << picture;
        EXPECT_NEAR(node(picture).scaleY(), scale, 1e-4) << picture;
    }
};

// The first group on any frame: object 1 pulses to 0.9 of the board's mean scale and back, the
// group's thumbnails slide into the bar while the others wait below it, the board answers taps
// up to its right edge (a wide board's layer reaches past x 1024), a find hides its thumbnail,
// and the group's clue swells to twice the mean scale.
TEST_P(Case1Board, TheFirstGroupLooksAndAnswersAlikeOnAnyFrame) {
    launch(GetParam().frame);
    step(3);
    tapPicture("Main_PLAY.png");
    step(1);
    tapPicture("Level_1.png");
    ASSERT_EQ(sceneName(), "LevelScene1");
    const auto board = casebook::BoardScale::fromVisibleSize(director->getVisibleSize());
    const float mean = (board.scaleX + board.scaleY) / 2;
    step(1);
    expectScale("L1_object_01.png", 0.9f * mean);
    step(1);
    expectScale("L1_object_01.png", mean);
    const casebook::CasePictures pictures(1, {});
    const float columns[] = {400, 602, 809};
    for (int n = 1; n <= 18; ++n) {
        const float y = n > 6 ? -100.0f : n <= 3 ? 70.0f : 21.0f;
        EXPECT_EQ(node(pictures.thumbnail(n)).position(),
                  casebook::designPoint(columns[(n - 1) % 3], y))
            << n;
    }
    takeTrace();
    tap(861, 249);   // object 2
    tap(1000, 600);  // nothing there
    tap(1024, 600);  // the edge
    const std::vector<std::string> trace = takeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), kFind), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), kMiss), 1);
    EXPECT_EQ(node("L1_thumb_02.png").opacity(), 0);
    EXPECT_EQ(node("L1_thumb_03.png").opacity(), 255);
    for (const char* object : {"L1_object_01.png", "L1_object_03.png", "L1_object_04.png",
                               "L1_object_05.png", "L1_object_06.png"}) {
        tapPicture(object);
    }
    step(2);
    expectScale("L1_clue_01.png", board.scaleX + board.scaleY);
}

INSTANTIATE_TEST_SUITE_P(Frames, Case1Board,
                         ::testing::Values(BoardFrame{"board", {1024, 768}},
                                           BoardFrame{"wide", {1920, 1080}}),
                         enginetest::ByWhat{});

TEST_F(Case1Test, TheClockCountsDownToTheGameOver) {
    const Play run = playScripts({"case1_open.sim", "case1_clock.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(clockOf(run.dump("before the first tick")), "00:00");
    EXPECT_EQ(clockOf(run.dump("after the first tick")), "01:59");
    EXPECT_EQ(clockOf(run.dump("zero tick")), "00:00");
    EXPECT_TRUE(showing(run.dump("game over to come"), "Game-Over_po.png").empty());
    const Dump& over = run.dump("game over");
    EXPECT_EQ(attr(first(showing(over, "Game-Over_po.png")), "pos"), "(512,450)");
    EXPECT_EQ(attr(first(showing(over, "setting_btn.png")), "enabled"), "0");
    // The tick due with the game over comes first and goes below zero.
    EXPECT_EQ(clockOf(over), "00:-1");
    // Under the dialog the board takes no taps.
    EXPECT_EQ(run.count(kFind), 0u);
    EXPECT_EQ(run.count(kMiss), 0u);
}

struct GameOverExit {
    const char* what;
    const char* script;
    const char* scene;
};

class Case1GameOverExit : public Case1Test, public ::testing::WithParamInterface<GameOverExit> {};

TEST_P(Case1GameOverExit, LeavesTheLostCase) {
    const Play run = playScripts({"case1_open.sim", "case1_clock.sim", GetParam().script});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes().back(), GetParam().scene);
    // The button's click is the last of what the game traced (a dump is the script's own).
    const auto traced = std::find_if(run.events.rbegin(), run.events.rend(),
                                     [](const auto& e) { return !e.what.starts_with("dump "); });
    ASSERT_NE(traced, run.events.rend());
    EXPECT_AT(run.times(kClick).back(), traced->at);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Case1GameOverExit,
    ::testing::Values(GameOverExit{"restart", "case1_gameover_restart.sim", "LevelScene1"},
                      GameOverExit{"home", "case1_gameover_home.sim", "HelloWorld"}),
    enginetest::ByWhat{});

TEST_F(Case1Test, ARestartedCaseStartsFromZero) {
    const Play run =
        playScripts({"case1_open.sim", "case1_clock.sim", "case1_gameover_restart.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& fresh = run.dump("fresh case");
    EXPECT_EQ(clockOf(fresh), "00:00");
    EXPECT_EQ(scoreOf(fresh), "0");
    EXPECT_TRUE(showing(fresh, "Game-Over_po.png").empty());
    EXPECT_EQ(clockOf(run.dump("fresh case 1 s on")), "01:59");
}

TEST_F(Case1Test, TheHintSparklesTheLowestUnfoundObjectAndRecharges) {
    const Play run = playScripts({"case1_open.sim", "case1_hint.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(attr(first(showing(run.dump("first hint"), "right.plist")), "pos"), "(541,265)");
    const Dump& recharging = run.dump("recharging");
    EXPECT_EQ(attr(first(showing(recharging, "hint_05.png")), "visible"), "1");
    EXPECT_EQ(attr(first(showing(recharging, "no_hint_drgon_eye.png")), "visible"), "1");
    EXPECT_EQ(attr(first(showing(recharging, "full_hint_dragon_eye.png")), "scale"), "(0,0)");
    const std::vector<double> hints = run.times(kHint);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_GE(hints[1] - hints[0], 13.5);
    const Dump& second = run.dump("second hint");
    const std::vector<std::string> sparkles = showing(second, "right.plist");
    ASSERT_EQ(sparkles.size(), 2u);
    EXPECT_EQ(attr(sparkles[1], "pos"), "(861,249)");
    // A hint is free, also a tap on the recharging eye.
    EXPECT_EQ(run.count(kMiss), 0u);
    EXPECT_EQ(scoreOf(second), "10");
}

TEST_F(Case1Test, TheSettingsColumnUnfoldsAndFolds) {
    const Play run = playScripts({"case1_open.sim", "case1_settings.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    struct Expected {
        const char* picture;
        const char* collapsed;
        const char* expanded;
    };
    for (const Expected& button : {Expected{"home_btn.png", "(970,52)", "(970,304)"},
                                   Expected{"pause_btn.png", "(970,52)", "(970,219)"},
                                   Expected{"sound_on_btn.png", "(970,52)", "(970,134)"}}) {
        SCOPED_TRACE(button.picture);
        for (const char* folded : {"collapsed", "folded again"}) {
            const Dump& dump = run.dump(folded);
            EXPECT_EQ(attr(first(showing(dump, button.picture)), "pos"), button.collapsed);
            EXPECT_EQ(attr(first(showing(dump, button.picture)), "enabled"), "0");
        }
        const Dump& expanded = run.dump("expanded");
        EXPECT_EQ(attr(first(showing(expanded, button.picture)), "pos"), button.expanded);
        EXPECT_EQ(attr(first(showing(expanded, button.picture)), "enabled"), "1");
    }
    EXPECT_EQ(attr(first(showing(run.dump("expanded"), "setting_btn.png")), "rot"), "180");
    EXPECT_EQ(attr(first(showing(run.dump("folded again"), "setting_btn.png")), "rot"), "0");
}

TEST_F(Case1Test, TheSoundSwitchTurnsEverySoundOffAndOn) {
    const Play run = playScripts({"case1_open.sim", "case1_settings.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(showing(run.dump("sound off"), "sound_off_btn.png").size(), 1u);
    EXPECT_EQ(showing(run.dump("sound on"), "sound_on_btn.png").size(), 1u);
    const double off = run.next("effects stop");
    EXPECT_AT(run.next("music stop"), off);
    const double on = run.next("effects resume", off);
    EXPECT_AT(run.next("music resume", off), on);
    EXPECT_AT(run.next("music play \"news_intro.mp3\" loop", off), on);
    // The switch plays no click, and nothing sounds while it is off.
    EXPECT_TRUE(std::isnan(run.next(kClick, off)) || run.next(kClick, off) > on + kTick);
    EXPECT_TRUE(std::isnan(run.next(kMiss, off)));
    EXPECT_EQ(run.count(kFind), 1u);
    EXPECT_GE(run.next(kFind), on);
}

TEST_F(Case1Test, ThePauseAndLeaveCaseDialogsHoldTheCase) {
    const Play run = playScripts({"case1_open.sim", "case1_dialogs.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& paused = run.dump("paused");
    const Dump& closed = run.dump("pause closed");
    EXPECT_EQ(attr(first(showing(paused, "popup_bg.png")), "z"), "50");
    EXPECT_EQ(attr(first(showing(paused, "Pause_po.png")), "z"), "51");
    EXPECT_EQ(attr(first(showing(paused, "play.png")), "pos"), "(514,260)");
    for (const char* hud :
         {"setting_btn.png", "home_btn.png", "pause_btn.png", "sound_on_btn.png"}) {
        EXPECT_EQ(attr(first(showing(paused, hud)), "enabled"), "0") << hud;
        // Closed, the column is folded with all four buttons on.
        EXPECT_EQ(attr(first(showing(closed, hud)), "enabled"), "1") << hud;
        EXPECT_EQ(attr(first(showing(closed, hud)), "pos"), "(970,52)") << hud;
    }
    EXPECT_EQ(clockOf(paused), clockOf(run.dump("paused 2 s later")));
    EXPECT_EQ(attr(first(showing(closed, "Pause_po.png")), "scale"), "(0,0)");
    // The tap on the board under the dialog did nothing; the one after it found object 1.
    EXPECT_EQ(run.count(kFind), 1u);
    EXPECT_EQ(run.count(kMiss), 0u);
    const Dump& leaving = run.dump("leaving");
    EXPECT_EQ(attr(first(showing(leaving, "Home_po.png")), "z"), "51");
    EXPECT_EQ(attr(first(showing(leaving, "yes.png")), "pos"), "(400,260)");
    EXPECT_EQ(attr(first(showing(leaving, "no.png")), "pos"), "(625,260)");
    EXPECT_EQ(run.scenes().back(), "HelloWorld");
}

// ---- a lost case stays lost, a won one stays won ----

// Once the game over stands, nothing but its own buttons leads on: a dialog opened over it, or
// a clue popup that falls due after it, closes back into it (no taps on the board, no settings
// button, no next group, no lab step).
struct LostCase {
    const char* what;
    std::vector<std::string> scripts;
    // The dump after the close.
    const char* closed;
    // Objects found and groups started before the time ran out.
    size_t finds;
    size_t nextGroups;
};

class Case1LostCase : public Case1Test, public ::testing::WithParamInterface<LostCase> {};

TEST_P(Case1LostCase, StaysLost) {
    const Play run = playScripts(GetParam().scripts);
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& closed = run.dump(GetParam().closed);
    EXPECT_EQ(showing(closed, "Game-Over_po.png").size(), 1u);
    EXPECT_EQ(attr(first(showing(closed, "setting_btn.png")), "enabled"), "0");
    // The taps after the close found nothing and cost nothing.
    EXPECT_EQ(run.count(kFind), GetParam().finds);
    EXPECT_EQ(run.count(kMiss), 0u);
    EXPECT_EQ(run.count(kNextGroup), GetParam().nextGroups);
    EXPECT_TRUE(showing(closed, "L1_lab_lab_popup.png").empty());
    EXPECT_FALSE(run.mentions("store set"));
    EXPECT_EQ(run.scenes().back(), "LevelScene1");
}

INSTANTIATE_TEST_SUITE_P(
    Closes, Case1LostCase,
    ::testing::Values(
        LostCase{
            "pause_dialog", {"case1_open.sim", "case1_pause_over_gameover.sim"}, "closed", 0, 0},
        LostCase{"leave_case_dialog",
                 {"case1_open.sim", "case1_leave_over_gameover.sim"},
                 "closed",
                 0,
                 0},
        LostCase{"clue_1_popup",
                 {"case1_open.sim", "case1_clue_after_gameover.sim"},
                 "after the continue",
                 6,
                 0},
        LostCase{"clue_3_popup",
                 {"case1_open.sim", "case1_groups_1_2.sim", "case1_clue3_after_gameover.sim"},
                 "after the continue",
                 18,
                 2}),
    enginetest::ByWhat{});

TEST_F(Case1Test, NoGameOverFollowsTheThirdClue) {
    const Play run =
        playScripts({"case1_open.sim", "case1_groups_1_2.sim", "case1_third_clue_beats_clock.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& result = run.dump("lab result");
    EXPECT_TRUE(showing(result, "Game-Over_po.png").empty());
    EXPECT_EQ(showing(result, "L1_lab_o+ve.png").size(), 1u);
    EXPECT_EQ(run.count(kUnlock2), 1u);
    EXPECT_EQ(run.scenes().back(), "LevelScene");
}

TEST_F(Case1Test, ARestartUnderAPauseDialogStartsARunningCase) {
    const Play run = playScripts({"case1_open.sim", "case1_restart_under_pause.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(clockOf(run.dump("1.1 s into the new case")), "01:59");
}

// The engine starts every new scene with the director running (the scene-change tests hold it
// to that); the case's own restart does not count on it: it resumes the director itself.
TEST_F(Case1Test, RestartResumesADirectorThatADialogPaused) {
    launch();
    step(3);
    tapPicture("Main_PLAY.png");
    step(1);
    tapPicture("Level_1.png");
    step(0.6);
    ASSERT_EQ(sceneName(), "LevelScene1");
    step(121);
    ASSERT_EQ(nodes("Game-Over_po.png").size(), 1u);
    auto* layer = dynamic_cast<InvestigationScene*>(scene()->children().front().get());
    ASSERT_NE(layer, nullptr);
    layer->PausePopup(nullptr);
    ASSERT_TRUE(director->isPaused());
    layer->Restart(nullptr);
    EXPECT_FALSE(director->isPaused());
}

}  // namespace
