// Case 1 played from launch through casebook-sim scripts (tests/scripts), and the arrest
// sequence on rows that lack optional columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/game_state.hpp"
#include "game/investigation/ArrestSequence.hpp"
#include "support/engine_fixture.hpp"
#include "support/sim_trace.hpp"

namespace {

using enginetest::PrintTo;
using simtrace::attr;
using simtrace::Dump;
using simtrace::first;
using simtrace::labelAt;
using simtrace::Play;
using simtrace::showing;

std::string clockOf(const Dump& dump) {
    return labelAt(dump, "(204,74)");
}
std::string scoreOf(const Dump& dump) {
    return labelAt(dump, "(204,28)");
}

constexpr const char* kClick = "effect \"Button Tap.wav\"";
constexpr const char* kFind = "effect \"Correct_tap.mp3\"";
constexpr const char* kMiss = "effect \"Wrong_tap.wav\"";
constexpr const char* kClue = "effect \"ClueSound.wav\"";
constexpr const char* kNextGroup = "effect \"fire.mp3\"";
constexpr const char* kHint = "effect \"magical_stars.mp3\"";
constexpr const char* kUnlock2 = "store set Unlock_2 1002";
constexpr double kTick = 0.02;  // a frame and a bit

using Case1Test = simtrace::GameRunTest<>;

#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, kTick)

// ---- the play-through ----

TEST_F(Case1Test, TheSearchFindsEighteenObjectsInThreeGroups) {
    const Play run = play({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.count(kFind), 18u);
    EXPECT_EQ(run.count(kClue), 3u);
    EXPECT_EQ(scoreOf(run.dump(4)), "180");
    // The tap on the bottom bar cost nothing: the only miss is the one during the lab scan.
    EXPECT_EQ(run.count(kMiss), 1u);
    EXPECT_EQ(scoreOf(run.dump(8)), "175");
}

TEST_F(Case1Test, EachCluePopupFreezesTheCaseUntilItsContinue) {
    const Play run = play({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::vector<double> clues = run.times(kClue);
    ASSERT_EQ(clues.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("clue " + std::to_string(i + 1));
        const std::string picture = "mission_complete_L1_clue_0" + std::to_string(i + 1) + ".png";
        // Dump 4, between the second and the third popup, shows the finished search.
        const size_t d = i < 2 ? 2 * i : 5;
        const Dump& opened = run.dump(d);
        const Dump& later = run.dump(d + 1);
        EXPECT_EQ(attr(first(showing(opened, picture)), "scale"), "(1,1)");
        // Two seconds with the popup open leave the clock where it was.
        EXPECT_NE(clockOf(opened), "");
        EXPECT_EQ(clockOf(opened), clockOf(later));
        EXPECT_EQ(attr(first(showing(opened, "setting_btn.png")), "enabled"), "0");
        const double openedAt = run.next(kClick, clues[i]);
        EXPECT_AT(openedAt, clues[i] + 0.5);
        const double continuedAt = run.next(kClick, openedAt + kTick);
        if (i < 2) {
            EXPECT_AT(run.next(kNextGroup, continuedAt), continuedAt + 0.5);
        }
    }
    EXPECT_EQ(run.count(kNextGroup), 2u);
}

TEST_F(Case1Test, TheThirdPopupStopsTheClockAndLeadsToTheLab) {
    const Play run = play({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& scan = run.dump(7);
    EXPECT_EQ(attr(first(showing(scan, "full_hint_dragon_eye.png")), "scale"), "(0,0)");
    EXPECT_EQ(attr(first(showing(scan, "hint.png")), "scale"), "(0,0)");
    EXPECT_EQ(showing(scan, "L1_lab_sc_01.png").size(), 1u);
    EXPECT_EQ(attr(first(showing(scan, "L1_lab_sc1-copy.png")), "pos"), "(495,414)");
    EXPECT_EQ(attr(first(showing(scan, "setting_btn.png")), "enabled"), "0");
    EXPECT_EQ(clockOf(scan), clockOf(run.dump(8)));
    // The result 4.8 s into the scan.
    EXPECT_TRUE(showing(run.dump(9), "L1_lab_o+ve.png").empty());
    EXPECT_TRUE(showing(run.dump(9), "L1_lab_continue.png").empty());
    EXPECT_EQ(attr(first(showing(run.dump(10), "L1_lab_o+ve.png")), "pos"), "(775,397)");
    EXPECT_EQ(attr(first(showing(run.dump(10), "L1_lab_continue.png")), "pos"), "(495,144)");
}

TEST_F(Case1Test, TheArrestScreenShowsCaseOnesRow) {
    const Play run = play({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& arrest = run.dump(11);
    EXPECT_EQ(attr(first(showing(arrest, "L1_o-ve.png")), "pos"), "(454,611)");
    EXPECT_EQ(attr(first(showing(arrest, "L1_o+ve.png")), "pos"), "(841,611)");
    EXPECT_EQ(attr(first(showing(arrest, "L1_suspect_1.png")), "pos"), "(334,414)");
    EXPECT_EQ(attr(first(showing(arrest, "L1_suspect_2.png")), "pos"), "(750,414)");
    EXPECT_EQ(showing(arrest, "suspect_arrest_L1_clue_01.png").size(), 2u);
    EXPECT_EQ(showing(arrest, "suspect_arrest_L1_clue_02.png").size(), 2u);
    EXPECT_EQ(showing(arrest, "suspect_arrest_L1_clue_03.png").size(), 2u);
    const std::vector<std::string> buttons = showing(arrest, "suspect_arrest_Arrest_btn.png");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(attr(buttons[0], "pos"), "(314,210)");
    EXPECT_EQ(attr(buttons[1], "pos"), "(704,210)");
    for (const char* lab : {"L1_lab_lab_popup.png", "L1_lab_sc1-copy.png", "L1_lab_o+ve.png"}) {
        EXPECT_EQ(attr(first(showing(arrest, lab)), "scale"), "(0,0)") << lab;
    }
}

TEST_F(Case1Test, TheRightSuspectStoresTheKeyAndOpensCaseTwo) {
    const Play run = play({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"HelloWorld", "LevelScene", "LevelScene1", "LevelScene"}));
    ASSERT_EQ(run.count(kUnlock2), 1u);
    const double stored = run.next(kUnlock2);
    const double tap = run.last(kClick, stored);
    EXPECT_AT(stored, tap + 3.3);
    EXPECT_AT(run.next("effect \"Close Vault.mp3\"", tap), tap + 4.3);
    EXPECT_AT(run.next("effect \"Stamp.wav\"", tap), tap + 4.5);
    EXPECT_AT(run.next("scene LevelScene", tap), tap + 6.4);
    // The level select read the key again: case 2's lock is the first and it is clear.
    EXPECT_EQ(attr(first(showing(run.dumps.back(), "lock.png")), "opacity"), "0");
    EXPECT_FALSE(run.mentions(" missing ")) << run.trace;
}

TEST_F(Case1Test, TheWrongSuspectStartsCaseOneAgainAndStoresNothing) {
    const Play run = play({"case1_open.sim", "case1_search.sim", "case1_arrest_wrong.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"HelloWorld", "LevelScene", "LevelScene1", "LevelScene1"}));
    EXPECT_FALSE(run.mentions("store set"));
    const Dump& fresh = run.dumps.back();
    EXPECT_EQ(scoreOf(fresh), "0");
    EXPECT_EQ(clockOf(fresh), "00:00");
    EXPECT_EQ(attr(first(showing(fresh, "L1_object_01.png")), "pos"), "(541,265)");
}

// ---- search, clock, hint, settings, dialogs ----

TEST_F(Case1Test, TheScoreFollowsFindsAndMisses) {
    const Play run = play({"case1_open.sim", "case1_score.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(scoreOf(run.dump(0)), "0");
    EXPECT_EQ(scoreOf(run.dump(1)), "10");
    EXPECT_EQ(scoreOf(run.dump(2)), "5");
    // The bar and the edge cost nothing; an object of group 2 while group 1 is on costs 5.
    EXPECT_EQ(scoreOf(run.dump(3)), "0");
    EXPECT_EQ(run.count(kMiss), 2u);
    EXPECT_EQ(attr(first(showing(run.dump(3), "L1_object_07.png")), "pos"), "(1002,255)");
}

TEST_F(Case1Test, TheClockCountsDownToTheGameOver) {
    const Play run = play({"case1_open.sim", "case1_clock.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(clockOf(run.dump(0)), "00:00");
    EXPECT_EQ(clockOf(run.dump(1)), "01:59");
    EXPECT_EQ(clockOf(run.dump(2)), "00:00");
    EXPECT_TRUE(showing(run.dump(3), "Game-Over_po.png").empty());
    const Dump& over = run.dump(4);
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
    const Play run = play({"case1_open.sim", "case1_clock.sim", GetParam().script});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes().back(), GetParam().scene);
    EXPECT_AT(run.times(kClick).back(), run.events.back().at);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Case1GameOverExit,
    ::testing::Values(GameOverExit{"restart", "case1_gameover_restart.sim", "LevelScene1"},
                      GameOverExit{"home", "case1_gameover_home.sim", "HelloWorld"}),
    enginetest::ByWhat{});

TEST_F(Case1Test, ARestartedCaseStartsFromZero) {
    const Play run = play({"case1_open.sim", "case1_clock.sim", "case1_gameover_restart.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(clockOf(run.dump(5)), "00:00");
    EXPECT_EQ(scoreOf(run.dump(5)), "0");
    EXPECT_TRUE(showing(run.dump(5), "Game-Over_po.png").empty());
    EXPECT_EQ(clockOf(run.dump(6)), "01:59");
}

TEST_F(Case1Test, TheHintSparklesTheLowestUnfoundObjectAndRecharges) {
    const Play run = play({"case1_open.sim", "case1_hint.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(attr(first(showing(run.dump(0), "right.plist")), "pos"), "(541,265)");
    const Dump& recharging = run.dump(1);
    EXPECT_EQ(attr(first(showing(recharging, "hint_05.png")), "visible"), "1");
    EXPECT_EQ(attr(first(showing(recharging, "no_hint_drgon_eye.png")), "visible"), "1");
    EXPECT_EQ(attr(first(showing(recharging, "full_hint_dragon_eye.png")), "scale"), "(0,0)");
    const std::vector<double> hints = run.times(kHint);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_GE(hints[1] - hints[0], 13.5);
    const std::vector<std::string> sparkles = showing(run.dump(2), "right.plist");
    ASSERT_EQ(sparkles.size(), 2u);
    EXPECT_EQ(attr(sparkles[1], "pos"), "(861,249)");
    // A hint is free, also a tap on the recharging eye.
    EXPECT_EQ(run.count(kMiss), 0u);
    EXPECT_EQ(scoreOf(run.dump(2)), "10");
}

TEST_F(Case1Test, TheSettingsColumnUnfoldsAndFolds) {
    const Play run = play({"case1_open.sim", "case1_settings.sim"});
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
        for (size_t d : {0u, 2u}) {
            EXPECT_EQ(attr(first(showing(run.dump(d), button.picture)), "pos"), button.collapsed);
            EXPECT_EQ(attr(first(showing(run.dump(d), button.picture)), "enabled"), "0");
        }
        EXPECT_EQ(attr(first(showing(run.dump(1), button.picture)), "pos"), button.expanded);
        EXPECT_EQ(attr(first(showing(run.dump(1), button.picture)), "enabled"), "1");
    }
    EXPECT_EQ(attr(first(showing(run.dump(1), "setting_btn.png")), "rot"), "180");
    EXPECT_EQ(attr(first(showing(run.dump(2), "setting_btn.png")), "rot"), "0");
}

TEST_F(Case1Test, TheSoundSwitchTurnsEverySoundOffAndOn) {
    const Play run = play({"case1_open.sim", "case1_settings.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(showing(run.dump(3), "sound_off_btn.png").size(), 1u);
    EXPECT_EQ(showing(run.dump(4), "sound_on_btn.png").size(), 1u);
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
    const Play run = play({"case1_open.sim", "case1_dialogs.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& paused = run.dump(0);
    EXPECT_EQ(attr(first(showing(paused, "popup_bg.png")), "z"), "50");
    EXPECT_EQ(attr(first(showing(paused, "Pause_po.png")), "z"), "51");
    EXPECT_EQ(attr(first(showing(paused, "play.png")), "pos"), "(514,260)");
    for (const char* hud :
         {"setting_btn.png", "home_btn.png", "pause_btn.png", "sound_on_btn.png"}) {
        EXPECT_EQ(attr(first(showing(paused, hud)), "enabled"), "0") << hud;
        // Closed, the column is folded with all four buttons on.
        EXPECT_EQ(attr(first(showing(run.dump(2), hud)), "enabled"), "1") << hud;
        EXPECT_EQ(attr(first(showing(run.dump(2), hud)), "pos"), "(970,52)") << hud;
    }
    EXPECT_EQ(clockOf(paused), clockOf(run.dump(1)));
    EXPECT_EQ(attr(first(showing(run.dump(2), "Pause_po.png")), "scale"), "(0,0)");
    // The tap on the board under the dialog did nothing; the one after it found object 1.
    EXPECT_EQ(run.count(kFind), 1u);
    EXPECT_EQ(run.count(kMiss), 0u);
    const Dump& leaving = run.dump(3);
    EXPECT_EQ(attr(first(showing(leaving, "Home_po.png")), "z"), "51");
    EXPECT_EQ(attr(first(showing(leaving, "yes.png")), "pos"), "(400,260)");
    EXPECT_EQ(attr(first(showing(leaving, "no.png")), "pos"), "(625,260)");
    EXPECT_EQ(run.scenes().back(), "HelloWorld");
}

// ---- a lost case stays lost, a won one stays won ----

TEST_F(Case1Test, APauseDialogOverTheGameOverClosesBackIntoIt) {
    const Play run = play({"case1_open.sim", "case1_pause_over_gameover.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& closed = run.dump(0);
    EXPECT_EQ(showing(closed, "Game-Over_po.png").size(), 1u);
    EXPECT_EQ(attr(first(showing(closed, "setting_btn.png")), "enabled"), "0");
    EXPECT_EQ(run.count(kFind), 0u);
    EXPECT_EQ(run.count(kMiss), 0u);
}

TEST_F(Case1Test, AClueTakenInTheLastHalfSecondDoesNotReopenTheCase) {
    const Play run = play({"case1_open.sim", "case1_clue_after_gameover.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.count(kFind), 6u);
    EXPECT_EQ(run.count(kMiss), 0u);
    EXPECT_EQ(run.count(kNextGroup), 0u);
    EXPECT_EQ(attr(first(showing(run.dump(0), "setting_btn.png")), "enabled"), "0");
    EXPECT_EQ(showing(run.dump(0), "Game-Over_po.png").size(), 1u);
}

TEST_F(Case1Test, NoGameOverFollowsTheThirdClue) {
    const Play run =
        play({"case1_open.sim", "case1_groups_1_2.sim", "case1_third_clue_beats_clock.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_TRUE(showing(run.dump(0), "Game-Over_po.png").empty());
    EXPECT_EQ(showing(run.dump(0), "L1_lab_o+ve.png").size(), 1u);
    EXPECT_EQ(run.count(kUnlock2), 1u);
    EXPECT_EQ(run.scenes().back(), "LevelScene");
}

TEST_F(Case1Test, ARestartUnderAPauseDialogStartsARunningCase) {
    const Play run = play({"case1_open.sim", "case1_restart_under_pause.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(clockOf(run.dump(0)), "01:59");
}

// ---- the arrest sequence on rows without the optional columns ----

class ArrestProbe : public ArrestHost {
public:
    bool init() override {
        takeBoardScale();
        return ArrestHost::init();
    }
    // The step before has no result picture: its place in the list is empty.
    std::vector<eng::Node*> nodesHiddenByArrest() override { return {before, nullptr}; }
    void restartCase() override { ++restarts; }

    eng::Sprite* before = nullptr;
    int restarts = 0;
};

struct ArrestRow {
    const char* what;
    bool tags;
    // 8 stores the next case's key; 10, the last case, stores nothing.
    int caseNumber;
};

class ArrestSequenceRows : public enginetest::EngineTest,
                           public ::testing::WithParamInterface<ArrestRow> {};

TEST_P(ArrestSequenceRows, TouchOnlyWhatTheRowHas) {
    casebook::CaseLayout row;
    row.caseNumber = GetParam().caseNumber;
    if (GetParam().tags) row.arrest.evidenceTags = {{"tag_a.png", "tag_b.png"}};
    row.arrest.thirdClueCards = {"card_left.png", "card_right.png"};
    row.arrest.guiltySuspect = 1;
    row.arrest.stampPosition = {330, 437};
    const bool unlocks = row.caseNumber == 8;

    auto scene = std::make_unique<eng::Scene>();
    auto* host = scene->addChild(std::make_unique<ArrestProbe>());
    ASSERT_TRUE(host->init());
    host->before = host->addChild(eng::Sprite::create(enginetest::kPicture100x50));
    engine().director().runWithScene(std::move(scene));
    ArrestSequence sequence(*host, row);

    sequence.SuspectArrest(nullptr);
    EXPECT_EQ(host->before->scaleX(), 0.0f);
    EXPECT_EQ(sequence.arrestTagA != nullptr, GetParam().tags);
    EXPECT_EQ(sequence.arrestTagB != nullptr, GetParam().tags);
    if (GetParam().tags) {
        EXPECT_EQ(sequence.arrestTagA->pictureName(), "tag_a.png");
    }
    EXPECT_EQ(sequence.suspectA->pictureName(),
              "L" + std::to_string(row.caseNumber) + "_suspect_1.png");
    EXPECT_EQ(sequence.arrestClues[5]->pictureName(), "card_right.png");

    sequence.ShowGuilty(nullptr);
    engine().advance(6.3);
    EXPECT_EQ(engine().director().getRunningScene()->children().front().get(), host);
    const bool stored =
        std::any_of(engine().trace.begin(), engine().trace.end(), [](const std::string& line) {
            return line.find("store set Unlock_9 1009") != std::string::npos;
        });
    EXPECT_EQ(stored, unlocks);
    EXPECT_EQ(host->restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ArrestSequenceRows,
                         ::testing::Values(ArrestRow{"bare", false, 10},
                                           ArrestRow{"tags_only", true, 10},
                                           ArrestRow{"full", true, 8}),
                         enginetest::ByWhat{});

// ---- picture names from the case number and from numbered formats ----

struct PictureNameCase {
    const char* what;
    std::string name;
    const char* expected;
};

class CasePictureNames : public ::testing::TestWithParam<PictureNameCase> {};

TEST_P(CasePictureNames, FollowTheCaseNumber) {
    EXPECT_EQ(GetParam().name, GetParam().expected);
}

const casebook::NumberedName kScannerFrames{"L1_lab_sc_0", ".png"};
const casebook::CasePictures kCase1(1, {});
const casebook::CasePictures kCase10(10, {});
const std::vector<casebook::PictureException> kRenamed = {{"L8_criminal.png", "L8_culprit.png"}};
const casebook::CasePictures kCase8(8, kRenamed);

INSTANTIATE_TEST_SUITE_P(
    Names, CasePictureNames,
    ::testing::Values(
        PictureNameCase{"frame_1", kScannerFrames(1), "L1_lab_sc_01.png"},
        PictureNameCase{"frame_10", kScannerFrames(10), "L1_lab_sc_010.png"},
        PictureNameCase{"frame_12", kScannerFrames(12), "L1_lab_sc_012.png"},
        PictureNameCase{"background", kCase1.background(), "L1_bg.png"},
        PictureNameCase{"object_7_of_case_10", kCase10.object(7), "L10_object_07.png"},
        PictureNameCase{"thumbnail_18", kCase1.thumbnail(18), "L1_thumb_18.png"},
        PictureNameCase{"clue_popup", kCase10.cluePopup(3), "mission_complete_L10_clue_03.png"},
        PictureNameCase{"arrest_card", kCase1.arrestCard(2), "suspect_arrest_L1_clue_02.png"},
        PictureNameCase{"suspect", kCase1.suspect(2), "L1_suspect_2.png"},
        PictureNameCase{"exception", kCase8.criminal(), "L8_culprit.png"},
        PictureNameCase{"no_exception", kCase8.suspect(1), "L8_suspect_1.png"}),
    enginetest::ByWhat{});

}  // namespace
