// Cases 8 and 10, the lab-and-arrest cases after case 1, played through casebook-sim scripts
// (tests/scripts/case08_*.sim, case10_*.sim) from the level select with the case's opening
// value seeded.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/game_state.hpp"
#include "support/engine_fixture.hpp"
#include "support/sim_trace.hpp"

namespace {

using enginetest::PrintTo;
using simtrace::at;
using simtrace::attr;
using simtrace::Dump;
using simtrace::first;
using simtrace::labelAt;
using simtrace::showing;

// A run and the store file's lines after its header: "KEY<TAB>VALUE".
struct Play : simtrace::Play {
    std::set<std::string> storedKeys;
};

constexpr const char* kClick = "effect \"Button Tap.wav\"";
constexpr const char* kFind = "effect \"Correct_tap.mp3\"";
constexpr const char* kMiss = "effect \"Wrong_tap.wav\"";
constexpr const char* kClue = "effect \"ClueSound.wav\"";
constexpr const char* kVault = "effect \"Close Vault.mp3\"";
constexpr double kTick = 0.02;  // a frame and a bit

#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, kTick)

// What the scripts of one case show, dump by dump. Search dumps: 0-2 the clue popups, 3 and 4
// the scan, 5 just before the lab's result, 6 just after it, 7 the arrest screen.
struct LabCase {
    const char* what;
    int number;
    const char* scene;
    const char* seed;  // the store line of the opening value
    // The text the build passes to the ad bridge, or none.
    std::optional<std::string> adCall;
    // What the jail sequence stores, or none.
    std::optional<std::string> unlockWrite;
    // The store's keys after a won case.
    std::set<std::string> keysAfterWin;
    // Cases whose lock is clear on the level select after the win (2..10).
    std::set<int> openAfterWin;

    const char* labFrame;
    const char* stillPicture;
    const char* stillAt;
    const char* scannerAt;
    // The scanner's picture in dumps 3 and 4.
    const char* scanFrames[2];
    std::optional<std::string> result;
    const char* continueAt;

    // Over suspect 1 and over suspect 2.
    const char* tags[2];
    const char* thirdCards[2];
    // 1: left, 2: right.
    int guiltyButton;
    const char* stampAt;
    const char* object1At;
};

const LabCase kCase8{
    .what = "case08",
    .number = 8,
    .scene = "LevelScene8",
    .seed = "store set Unlock_8 1008",
    .adCall = "openURL \"" CASEBOOK_TEST_AD_UNIT_ID "\"",
    .unlockWrite = "store set Unlock_9 1009",
    .keysAfterWin = {"Unlock_8\t1008", "Unlock_9\t1009"},
    .openAfterWin = {8, 9},
    .labFrame = "L1_lab_lab_popup.png",
    .stillPicture = "L1_lab_sc1-copy.png",
    .stillAt = "(495,414)",
    .scannerAt = "(495,414)",
    .scanFrames = {"L8_lab_sc_01.png", "L8_lab_sc_010.png"},
    .result = "L8_ab+ve.png",
    .continueAt = "(495,144)",
    .tags = {"ab+ve.png", "ab-ve.png"},
    .thirdCards = {"suspect_arrest_L8_clue_03.png", "suspect_arrest_L8_clue_03.png"},
    .guiltyButton = 1,
    .stampAt = "(330,437)",
    .object1At = "(586,193)",
};

const LabCase kCase10{
    .what = "case10",
    .number = 10,
    .scene = "LevelScene10",
    .seed = "store set Unlock_10 10010",
    .adCall = std::nullopt,
    .unlockWrite = std::nullopt,
    .keysAfterWin = {"Unlock_10\t10010"},
    .openAfterWin = {10},
    .labFrame = "lab_frame.png",
    .stillPicture = "lab-bg.png",
    .stillAt = "(510,403)",
    .scannerAt = "(517,390)",
    .scanFrames = {"scanner_02.png", "scanner_012.png"},
    .result = std::nullopt,
    .continueAt = "(495,175)",
    .tags = {"L1_o-ve.png", "L1_o+ve.png"},
    .thirdCards = {"suspect_arrest_L10_clue_03_01.png", "suspect_arrest_L10_clue_03.png"},
    .guiltyButton = 2,
    .stampAt = "(751,437)",
    .object1At = "(914,205)",
};

class LabCaseTest : public simtrace::GameRunTest<::testing::TestWithParam<LabCase>> {
protected:
    const LabCase& row() const { return GetParam(); }
    std::string picture(std::string_view tail) const {
        return "L" + std::to_string(row().number) + std::string(tail);
    }

    // Opens the case from the level select, plays its search and lab, then `ending`.
    Play play(std::string_view ending) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "case%02d_", row().number);
        const std::string script =
            simtrace::scripts({prefix + std::string("open.sim"), prefix + std::string("search.sim"),
                               prefix + std::string(ending) + ".sim"});
        const std::filesystem::path store = scratch() / "store";
        Play result{simtrace::run(script, store), {}};
        const std::vector<std::string> stored = simtrace::storedLines(store);
        result.storedKeys.insert(stored.begin(), stored.end());
        return result;
    }
};

TEST_P(LabCaseTest, TheSearchFindsEighteenObjectsAndOpensThreeCluePopups) {
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.count(kFind), 18u);
    EXPECT_EQ(run.count(kClue), 3u);
    EXPECT_EQ(run.count(kMiss), 0u);
    for (int k = 1; k <= 3; ++k) {
        const std::string popup =
            "mission_complete_" + picture("_clue_0") + std::to_string(k) + ".png";
        EXPECT_EQ(attr(first(showing(run.dump(static_cast<size_t>(k - 1)), popup)), "pos"),
                  "(282,314)")
            << popup;
    }
    EXPECT_EQ(labelAt(run.dump(6), "(204,28)"), "180");
}

TEST_P(LabCaseTest, TheLabStepRunsOnTheCasesSettings) {
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& scan = run.dump(3);
    EXPECT_EQ(attr(first(showing(scan, row().labFrame)), "pos"), "(512,404)");
    EXPECT_EQ(attr(first(showing(scan, row().stillPicture)), "pos"), row().stillAt);
    const std::string scanner = first(showing(scan, row().scanFrames[0]));
    EXPECT_EQ(attr(scanner, "pos"), row().scannerAt);
    EXPECT_EQ(attr(scanner, "z"), "51");
    EXPECT_EQ(attr(first(showing(scan, "full_hint_dragon_eye.png")), "scale"), "(0,0)");
    EXPECT_EQ(attr(first(showing(scan, "setting_btn.png")), "enabled"), "0");
    // Frame numbers of two digits keep the format's 0.
    EXPECT_EQ(attr(first(showing(run.dump(4), row().scanFrames[1])), "pos"), row().scannerAt);

    const Dump& before = run.dump(5);
    const Dump& after = run.dump(6);
    EXPECT_TRUE(showing(before, "L1_lab_continue.png").empty());
    EXPECT_EQ(attr(first(showing(after, "L1_lab_continue.png")), "pos"), row().continueAt);
    EXPECT_TRUE(at(before, "(775,397)").empty());
    if (row().result) {
        EXPECT_EQ(attr(first(showing(after, *row().result)), "pos"), "(775,397)");
    } else {
        EXPECT_TRUE(at(after, "(775,397)").empty());
    }
    // Every frame the format names is in the pack, and no frame past the count is asked for.
    EXPECT_EQ(run.trace.find(" missing "), std::string::npos) << run.trace;
}

TEST_P(LabCaseTest, TheArrestScreenShowsTheCasesRow) {
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& arrest = run.dump(7);
    EXPECT_EQ(attr(first(showing(arrest, row().tags[0])), "pos"), "(454,611)");
    EXPECT_EQ(attr(first(showing(arrest, row().tags[1])), "pos"), "(841,611)");
    EXPECT_EQ(attr(first(showing(arrest, picture("_suspect_1.png"))), "pos"), "(334,414)");
    EXPECT_EQ(attr(first(showing(arrest, picture("_suspect_2.png"))), "pos"), "(750,414)");
    for (const char* card : {"_clue_01.png", "_clue_02.png"}) {
        EXPECT_EQ(showing(arrest, "suspect_arrest_" + picture(card)).size(), 2u) << card;
    }
    const std::vector<std::string> left = showing(arrest, row().thirdCards[0]);
    const std::vector<std::string> right = showing(arrest, row().thirdCards[1]);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(attr(left.front(), "pos"), "(171,311)");
    EXPECT_EQ(attr(right.back(), "pos"), "(563,311)");
    std::vector<std::string> lab = {row().labFrame, row().stillPicture};
    if (row().result) lab.push_back(*row().result);
    for (const std::string& node : lab) {
        EXPECT_EQ(attr(first(showing(arrest, node)), "scale"), "(0,0)") << node;
    }
}

TEST_P(LabCaseTest, TheGuiltySuspectClosesTheCaseAndReturnsToTheLevelSelect) {
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"HelloWorld", "LevelScene", row().scene, "LevelScene"}));
    EXPECT_EQ(attr(first(showing(run.dump(8), "suspect_arrest_guilty.png")), "pos"), row().stampAt);

    // The tap on the guilty button is the click 4.3 s before the vault sound.
    const double vault = run.next(kVault);
    double tap = std::nan("");
    for (double t : run.times(kClick)) {
        if (std::abs(t - (vault - 4.3)) < kTick) tap = t;
    }
    ASSERT_FALSE(std::isnan(tap)) << run.trace;
    EXPECT_AT(run.next("scene LevelScene", tap), tap + 6.4);

    std::vector<std::string> writes = {row().seed};
    if (row().unlockWrite) {
        writes.push_back(*row().unlockWrite);
        EXPECT_AT(run.next(*row().unlockWrite), tap + 3.3);
    }
    EXPECT_EQ(run.starting("store set"), writes);
    EXPECT_EQ(run.storedKeys, row().keysAfterWin);

    // The new level select read the keys again.
    const std::vector<std::string> locks = showing(run.dumps.back(), "lock.png");
    ASSERT_EQ(locks.size(), 9u);
    for (int k = 2; k <= 10; ++k) {
        const bool open = row().openAfterWin.count(k) > 0;
        EXPECT_EQ(attr(locks[static_cast<size_t>(k - 2)], "opacity"), open ? "0" : "255")
            << "case " << k;
    }
}

TEST_P(LabCaseTest, TheInnocentSuspectStartsTheCaseAgainAndStoresNothing) {
    const Play run = play("arrest_wrong");
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"HelloWorld", "LevelScene", row().scene, row().scene}));
    EXPECT_EQ(run.starting("store set"), std::vector<std::string>{row().seed});
    EXPECT_EQ(run.count(kVault), 0u);
    const Dump& fresh = run.dumps.back();
    EXPECT_EQ(labelAt(fresh, "(204,28)"), "0");
    EXPECT_EQ(labelAt(fresh, "(204,74)"), "00:00");
    EXPECT_EQ(attr(first(showing(fresh, picture("_object_01.png"))), "pos"), row().object1At);
}

TEST_P(LabCaseTest, EveryOpeningMakesTheCasesAdCallAtOnce) {
    const Play run = play("arrest_wrong");
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::vector<std::string> calls = run.starting("openURL ");
    // The title scene's call comes first; then one per build of the case, the restart included.
    ASSERT_FALSE(calls.empty());
    const std::vector<std::string> caseCalls(calls.begin() + 1, calls.end());
    if (!row().adCall) {
        EXPECT_TRUE(caseCalls.empty());
        return;
    }
    EXPECT_EQ(caseCalls, (std::vector<std::string>{*row().adCall, *row().adCall}));
    // Each build runs inside the tap that asks for it, before the fade.
    const std::vector<double> builds = run.times(*row().adCall);
    const std::vector<double> entered = run.times("scene " + std::string(row().scene));
    ASSERT_EQ(builds.size(), 3u);
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_AT(builds[1], entered[0]);
    EXPECT_AT(builds[2], entered[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabCaseTest, ::testing::Values(kCase8, kCase10),
                         enginetest::ByWhat{});

}  // namespace
