// Every case played from launch through casebook-sim scripts made from its row: the search, the
// lab step or the puzzle, the arrest; the ten cases won in order from a fresh store; the files
// such runs ask for, held against the asset manifest; and the arrest sequence on rows that lack
// its optional columns.

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "game/ads/AdmobHelper.hpp"
#include "game/arrest/ArrestSequence.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/progress.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"
#include "tools/case_scripts/case_scripts.hpp"

namespace {

namespace fs = std::filesystem;
namespace scripts = casebook::case_scripts;

using casebook::CaseLayout;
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

constexpr const char* kDone = "effect \"Correct_tap.wav\"";
constexpr const char* kVault = "effect \"Close Vault.mp3\"";
constexpr const char* kParked = "(10000,10000)";

void expectAt(const std::string& line, eng::Vec2 expected) {
    const simtrace::Point at = simtrace::pos(line);
    EXPECT_NEAR(at.x, expected.x, 0.01) << line;
    EXPECT_NEAR(at.y, expected.y, 0.01) << line;
}

std::string last(const std::vector<std::string>& lines) {
    return lines.empty() ? "" : lines.back();
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The time of a named dump.
double dumpTime(const Play& run, const std::string& name) {
    return run.next("dump " + inQuotes(name));
}

const CaseLayout& caseRow(int n) {
    return *casebook::caseRow(n);
}

// The case numbers of the rows that `pick` takes, in table order.
std::vector<int> casesWhere(bool (*pick)(const CaseLayout&)) {
    std::vector<int> numbers;
    for (const CaseLayout* row : casebook::caseTable()) {
        if (pick(*row)) numbers.push_back(row->caseNumber);
    }
    return numbers;
}

std::string caseName(const ::testing::TestParamInfo<int>& param) {
    return "case" + std::string(param.param < 10 ? "0" : "") + std::to_string(param.param);
}

// "store set KEY VALUE" as traced, and "KEY<TAB>VALUE" as the store file holds it.
std::string storeSet(const std::string& key, int32_t value) {
    return "store set " + key + " " + std::to_string(value);
}
std::string storeLine(const std::string& key, int32_t value) {
    return key + "\t" + std::to_string(value);
}

class CasePlay : public gametest::GameFixture, public ::testing::WithParamInterface<int> {
protected:
    const CaseLayout& row() const { return caseRow(GetParam()); }
    casebook::CasePictures pictures() const { return casebook::CasePictures(row()); }
    std::string caseScene() const { return "LevelScene" + std::to_string(GetParam()); }
    std::string puzzleScene() const { return "Puzzle" + std::to_string(GetParam()); }
    std::string piece(int k) const { return row().puzzle()->pieceFormat(k); }
    eng::Vec2 start(int k) const { return row().puzzle()->startPositions[slot(k)]; }
    eng::Vec2 target(int k) const { return row().puzzle()->targetPositions[slot(k)]; }
    static size_t slot(int k) { return static_cast<size_t>(k - 1); }

    // The case from launch to the level select after the guilty suspect's arrest, or to the case
    // started again after the other one's; every file it asks for is in the pack.
    Play playCase(bool guilty) {
        Play run = play(scripts::play(row(), guilty));
        EXPECT_EQ(run.code, 0) << run.errors;
        EXPECT_TRUE(run.starting("missing ").empty())
            << ::testing::PrintToString(run.starting("missing "));
        return run;
    }

    // What the seed and the win store, as traced and as the store file holds it.
    std::vector<std::string> seedWrites() const {
        if (GetParam() == casebook::kFirstCase) return {};
        return {storeSet(casebook::unlockKey(GetParam()), casebook::openingValue(GetParam()))};
    }
    std::set<std::string> seedLines() const {
        if (GetParam() == casebook::kFirstCase) return {};
        return {storeLine(casebook::unlockKey(GetParam()), casebook::openingValue(GetParam()))};
    }

    // A case scene as its build leaves it: clock and score at zero, every object at its row's
    // point and showing, every clue at its point at scale 0, no piece of the puzzle.
    void expectFresh(const Dump& dump) const {
        EXPECT_EQ(scoreOf(dump), "0");
        EXPECT_EQ(clockOf(dump), "00:00");
        for (int k = 1; k <= casebook::kObjectCount; ++k) {
            SCOPED_TRACE(pictures().object(k));
            const std::string object = first(showing(dump, pictures().object(k)));
            expectAt(object, row().objectPositions[slot(k)]);
            EXPECT_NE(attr(object, "scale"), "(0,0)");
        }
        for (int k = 1; k <= casebook::kClueCount; ++k) {
            SCOPED_TRACE(pictures().clue(k));
            const std::string clue = first(showing(dump, pictures().clue(k)));
            expectAt(clue, row().cluePositions[slot(k)]);
            EXPECT_EQ(attr(clue, "scale"), "(0,0)");
        }
        if (row().puzzle()) {
            EXPECT_TRUE(showing(dump, piece(1)).empty());
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Cases, CasePlay,
                         ::testing::ValuesIn(casesWhere([](const CaseLayout&) { return true; })),
                         caseName);

// ---- every case ----

TEST_P(CasePlay, TheSearchFindsEveryObjectAtItsRowsPoint) {
    const Play run = playCase(true);
    expectFresh(run.dump(scripts::kOpened));
    EXPECT_EQ(run.count(kFind), 18u);
    EXPECT_EQ(run.count(kClue), 3u);
    // The tap on the bottom bar cost nothing, and no tap of the search missed.
    EXPECT_TRUE(std::isnan(run.last(kMiss, dumpTime(run, scripts::kSearchDone))));
    const Dump& done = run.dump(scripts::kSearchDone);
    EXPECT_EQ(scoreOf(done), "180");
    for (int k = 1; k <= casebook::kObjectCount; ++k) {
        EXPECT_EQ(attr(first(showing(done, pictures().object(k))), "pos"), kParked) << k;
    }
    // Each find's "+10" rises 51 units from the tap in 0.5 s and fades: those of the first two
    // groups are over, those of the group just found have not begun.
    const std::vector<std::string> plus = showing(done, "+10");
    ASSERT_EQ(plus.size(), 18u);
    for (size_t i = 0; i < plus.size(); ++i) {
        const bool over = i < 12;
        const eng::Vec2 tapped = row().objectPositions[i];
        expectAt(plus[i], {tapped.x, tapped.y + (over ? 51.0f : 0.0f)});
        EXPECT_EQ(attr(plus[i], "opacity"), over ? "0" : "255") << plus[i];
    }
    const std::string clue3 = first(showing(done, pictures().clue(3)));
    expectAt(clue3, row().cluePositions[2]);
    EXPECT_NE(attr(clue3, "scale"), "(0,0)");
}

TEST_P(CasePlay, EachCluePopupHoldsTheCaseUntilItsContinue) {
    const Play run = playCase(true);
    const std::vector<double> clues = run.times(kClue);
    ASSERT_EQ(clues.size(), 3u);
    // The puzzle scene shows the third clue of a puzzle case.
    const int popups = row().puzzle() ? 2 : 3;
    for (int k = 1; k <= popups; ++k) {
        SCOPED_TRACE("popup " + std::to_string(k));
        const Dump& opened = run.dump(scripts::popup(k));
        const std::string picture = first(showing(opened, pictures().cluePopup(k)));
        expectAt(picture, {282, 314});
        EXPECT_EQ(attr(picture, "scale"), "(1,1)");
        EXPECT_EQ(attr(first(showing(opened, "setting_btn.png")), "enabled"), "0");
        // Two seconds with the popup open leave the clock where it was.
        EXPECT_NE(clockOf(opened), "");
        EXPECT_EQ(clockOf(opened), clockOf(run.dump(scripts::popupLater(k))));
        const double openedAt = run.next(kClick, clues[slot(k)]);
        EXPECT_AT(openedAt, clues[slot(k)] + 0.5);
        if (k < 3) {
            const double continuedAt = run.next(kClick, openedAt + kTick);
            EXPECT_AT(run.next(kNextGroup, continuedAt), continuedAt + 0.5);
        }
    }
    EXPECT_EQ(run.count(kNextGroup), 2u);
}

TEST_P(CasePlay, TheArrestScreenShowsTheRowsSuspectsAndCards) {
    const Play run = playCase(true);
    const Dump& arrest = run.dump(scripts::kArrest);
    if (const auto& tags = row().arrest.evidenceTags) {
        expectAt(first(showing(arrest, (*tags)[0])), {454, 611});
        expectAt(first(showing(arrest, (*tags)[1])), {841, 611});
    } else {
        EXPECT_TRUE(simtrace::at(arrest, "(454,611)").empty());
        EXPECT_TRUE(simtrace::at(arrest, "(841,611)").empty());
    }
    expectAt(first(showing(arrest, pictures().suspect(1))), {334, 414});
    expectAt(first(showing(arrest, pictures().suspect(2))), {750, 414});
    for (int k = 1; k <= 2; ++k) {
        const std::vector<std::string> cards = showing(arrest, pictures().arrestCard(k));
        ASSERT_EQ(cards.size(), 2u) << pictures().arrestCard(k);
        expectAt(cards[0], {171, k == 1 ? 529.0f : 420.0f});
        expectAt(cards[1], {563, k == 1 ? 529.0f : 420.0f});
    }
    const std::vector<std::string> left = showing(arrest, row().arrest.thirdClueCards[0]);
    const std::vector<std::string> right = showing(arrest, row().arrest.thirdClueCards[1]);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    expectAt(left.front(), {171, 311});
    expectAt(right.back(), {563, 311});
    const std::vector<std::string> buttons = showing(arrest, "suspect_arrest_Arrest_btn.png");
    ASSERT_EQ(buttons.size(), 2u);
    expectAt(buttons[0], {314, 210});
    expectAt(buttons[1], {704, 210});
    // The step before is hidden.
    std::vector<std::string> before = {pictures().cluePopup(3)};
    if (const casebook::LabSettings* lab = row().labSettings()) {
        before = {lab->labFrameFile, lab->scannerBaseFile};
        if (lab->resultFile) before.push_back(*lab->resultFile);
    }
    for (const std::string& hidden : before)
        EXPECT_EQ(attr(last(showing(arrest, hidden)), "scale"), "(0,0)") << hidden;
}

TEST_P(CasePlay, TheRightArrestStoresTheNextCasesKeyAndReturnsToTheLevelSelect) {
    const Play run = playCase(true);
    std::vector<std::string> scenes = {"HelloWorld", "LevelScene", caseScene()};
    if (row().puzzle()) scenes.push_back(puzzleScene());
    scenes.push_back("LevelScene");
    EXPECT_EQ(run.scenes(), scenes);

    const auto unlock = casebook::unlockAfter(GetParam(), casebook::lastCase());
    std::vector<std::string> writes = seedWrites();
    std::set<std::string> stored = seedLines();
    if (unlock) {
        writes.push_back(storeSet(unlock->key, unlock->value));
        stored.insert(storeLine(unlock->key, unlock->value));
    }
    EXPECT_EQ(run.starting("store set"), writes);
    const std::vector<std::string> file = simtrace::storedLines(lastStore());
    EXPECT_EQ(std::set<std::string>(file.begin(), file.end()), stored);

    const double tap = run.last(kClick, dumpTime(run, scripts::kStamp));
    if (unlock) {
        EXPECT_AT(run.next(writes.back(), tap), tap + 3.3);
    }
    EXPECT_AT(run.next(kVault, tap), tap + 4.3);
    EXPECT_AT(run.next("effect \"Stamp.wav\"", tap), tap + 4.5);
    EXPECT_AT(run.next("scene LevelScene", tap), tap + 6.4);
    expectAt(first(showing(run.dump(scripts::kStamp), "suspect_arrest_guilty.png")),
             row().arrest.stampPosition);

    // The new level select read the keys again: this case's and the next one's are open.
    const std::vector<std::string> locks = showing(run.dump(scripts::kLevelSelect), "lock.png");
    ASSERT_EQ(locks.size(), static_cast<size_t>(casebook::lastCase() - 1));
    for (int k = 2; k <= casebook::lastCase(); ++k) {
        const bool open = k == GetParam() || (unlock && k == GetParam() + 1);
        EXPECT_EQ(attr(locks[static_cast<size_t>(k - 2)], "opacity"), open ? "0" : "255")
            << "case " << k;
    }
}

TEST_P(CasePlay, TheWrongArrestStartsTheCaseAgainAndStoresNothing) {
    const Play run = playCase(false);
    std::vector<std::string> scenes = {"HelloWorld", "LevelScene", caseScene()};
    if (row().puzzle()) scenes.push_back(puzzleScene());
    scenes.push_back(caseScene());
    EXPECT_EQ(run.scenes(), scenes);
    EXPECT_EQ(run.starting("store set"), seedWrites());
    const std::vector<std::string> file = simtrace::storedLines(lastStore());
    EXPECT_EQ(std::set<std::string>(file.begin(), file.end()), seedLines());
    EXPECT_EQ(run.count(kVault), 0u);
    expectFresh(run.dump(scripts::kRestarted));
}

// Each build of a scene, the restart included, makes its ad call, once, inside the tap or timer
// that asks for it, before the scene starts.
TEST_P(CasePlay, EveryBuildMakesItsAdCallOnce) {
    const Play run = playCase(false);
    std::vector<const simtrace::Event*> calls;
    for (const simtrace::Event& event : run.events) {
        if (event.what.starts_with("openURL ")) calls.push_back(&event);
        if (!event.what.starts_with("scene ")) continue;
        const std::string scene = event.what.substr(6);
        std::vector<std::string> expected;
        if (scene == "HelloWorld") expected = {casebook::kAdUnitId};
        if (scene == caseScene() && row().adArgument) expected = {*row().adArgument};
        ASSERT_EQ(calls.size(), expected.size()) << scene << " at " << event.at;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i]->what, "openURL " + inQuotes(expected[i]));
            EXPECT_AT(calls[i]->at, event.at);
        }
        calls.clear();
    }
    EXPECT_EQ(run.count("scene " + caseScene()), 2u);
}

// ---- the cases that end in the lab ----

class LabCasePlay : public CasePlay {
protected:
    const casebook::LabSettings& lab() const { return *row().labSettings(); }
};

INSTANTIATE_TEST_SUITE_P(Cases, LabCasePlay,
                         ::testing::ValuesIn(casesWhere([](const CaseLayout& r) {
                             return r.labSettings() != nullptr;
                         })),
                         caseName);

TEST_P(LabCasePlay, TheLabStepRunsOnTheRowsSettings) {
    const Play run = playCase(true);
    const Dump& scan = run.dump(scripts::kScan);
    expectAt(first(showing(scan, lab().labFrameFile)), {512, 404});
    expectAt(first(showing(scan, lab().scannerBaseFile)), lab().scannerBasePosition);
    ASSERT_EQ(showing(scan, lab().scannerFrameFormat(1)).size(), 1u);
    const std::string scanner = first(showing(scan, lab().scannerFrameFormat(1)));
    expectAt(scanner, lab().scannerPosition);
    EXPECT_EQ(attr(scanner, "z"), "51");
    // The third popup's continue stopped the clock and hid the hint meter.
    EXPECT_EQ(attr(first(showing(scan, "full_hint_dragon_eye.png")), "scale"), "(0,0)");
    EXPECT_EQ(attr(first(showing(scan, "hint.png")), "scale"), "(0,0)");
    EXPECT_EQ(attr(first(showing(scan, "setting_btn.png")), "enabled"), "0");
    EXPECT_EQ(clockOf(scan), clockOf(run.dump(scripts::kBeforeResult)));
    // Frame numbers of two digits keep the format's 0.
    expectAt(first(showing(run.dump(scripts::kScanFrame10), lab().scannerFrameFormat(10))),
             lab().scannerPosition);

    const Dump& before = run.dump(scripts::kBeforeResult);
    const Dump& after = run.dump(scripts::kResult);
    EXPECT_TRUE(showing(before, "L1_lab_continue.png").empty());
    EXPECT_TRUE(simtrace::at(before, "(775,397)").empty());
    expectAt(first(showing(after, "L1_lab_continue.png")), lab().labContinuePosition);
    if (lab().resultFile) {
        expectAt(first(showing(after, *lab().resultFile)), {775, 397});
    } else {
        EXPECT_TRUE(simtrace::at(after, "(775,397)").empty());
    }
}

TEST_P(LabCasePlay, ATapOnTheBoardDuringTheScanIsAMiss) {
    const Play run = playCase(true);
    EXPECT_EQ(run.count(kMiss), 1u);
    EXPECT_GE(run.next(kMiss), dumpTime(run, scripts::kScan));
    EXPECT_EQ(scoreOf(run.dump(scripts::kScan)), "180");
    EXPECT_EQ(scoreOf(run.dump(scripts::kArrest)), "175");
    // The tap at (300, 600) shows "-5" under the lab's pictures; by the tenth frame it has risen
    // 51 units and faded.
    const std::string minus = first(showing(run.dump(scripts::kScanFrame10), "-5"));
    expectAt(minus, {300, 651});
    EXPECT_EQ(attr(minus, "z"), "2");
    EXPECT_EQ(attr(minus, "opacity"), "0");
}

// ---- the cases that end in the puzzle ----

class PuzzleCasePlay : public CasePlay {
protected:
    int pieces() const { return row().puzzle()->pieceCount; }
};

INSTANTIATE_TEST_SUITE_P(Cases, PuzzleCasePlay,
                         ::testing::ValuesIn(casesWhere([](const CaseLayout& r) {
                             return r.puzzle() != nullptr;
                         })),
                         caseName);

TEST_P(PuzzleCasePlay, TheThirdClueHandsOverToThePuzzleHalfASecondLater) {
    const Play run = playCase(true);
    const std::vector<double> clues = run.times(kClue);
    ASSERT_EQ(clues.size(), 3u);
    EXPECT_AT(run.next(kClick, clues[2]), clues[2] + 0.5);
    EXPECT_AT(run.next("scene " + puzzleScene()), clues[2] + 0.5);
    // In the half second the search stands as it was: no popup, the HUD on.
    const Dump& waiting = run.dump(scripts::kHandingOver);
    EXPECT_TRUE(showing(waiting, pictures().cluePopup(3)).empty());
    EXPECT_EQ(attr(first(showing(waiting, "setting_btn.png")), "enabled"), "1");
    EXPECT_EQ(scoreOf(waiting), "180");
}

TEST_P(PuzzleCasePlay, EveryPieceSnapsOntoItsOwnTargetOnly) {
    const Play run = playCase(true);
    const casebook::PuzzleLayout& puzzle = *row().puzzle();
    const Dump& built = run.dump(scripts::kPuzzleBuilt);
    expectAt(first(showing(built, puzzle.outlineFile)), puzzle.outlinePosition);
    const std::vector<std::string> dots = showing(built, "dot.png");
    EXPECT_EQ(dots.size(), static_cast<size_t>(pieces() + 1));
    for (const std::string& dot : dots)
        EXPECT_EQ(attr(dot, "opacity"), "0");
    EXPECT_TRUE(showing(built, puzzle.pieceFormat(pieces() + 1)).empty());
    for (int k = 1; k <= pieces(); ++k) {
        SCOPED_TRACE(piece(k));
        expectAt(first(showing(built, piece(k))), start(k));
        EXPECT_EQ(attr(first(showing(built, piece(k))), "z"), "60");
        expectAt(first(showing(run.dump(scripts::kAllPlaced), piece(k))), target(k));
    }
    // Let go over another piece's target, the probe is back at its start, in front.
    const std::string probe =
        first(showing(run.dump(scripts::kProbe), piece(scripts::kProbePiece)));
    expectAt(probe, start(scripts::kProbePiece));
    EXPECT_EQ(attr(probe, "z"), "65");
    // One piece short, nothing completes.
    const Dump& short1 = run.dump(scripts::kOneShort);
    EXPECT_TRUE(showing(short1, puzzle.completedFile).empty());
    expectAt(first(showing(short1, piece(pieces()))), start(pieces()));

    // A click for every snap, then the completion within 0.4 s of the last, once.
    ASSERT_EQ(run.count(kDone), 1u);
    const double done = run.next(kDone);
    std::vector<double> snaps;
    for (double click : run.times(kClick)) {
        if (click > run.next("scene " + puzzleScene()) && click < done) snaps.push_back(click);
    }
    ASSERT_EQ(snaps.size(), static_cast<size_t>(pieces()));
    EXPECT_LE(done - snaps.back(), 0.4 + kTick);
    const Dump& complete = run.dump(scripts::kComplete);
    expectAt(first(showing(complete, puzzle.completedFile)), puzzle.outlinePosition);
    EXPECT_EQ(attr(first(showing(complete, puzzle.completedFile)), "z"), "65");
    expectAt(first(showing(complete, "Level01_puzzel_right.png")), {513.945557f, 295.072845f});
    // Taps on the finished board and on the arrest screen cost nothing and do nothing.
    EXPECT_EQ(run.count(kMiss), 0u);
}

TEST_P(PuzzleCasePlay, ThePopupHidesTheBoardAndLeadsToTheArrest) {
    const Play run = playCase(true);
    const casebook::PuzzleLayout& puzzle = *row().puzzle();
    const double done = run.next(kDone);
    EXPECT_AT(run.next(kClick, done), done + 2.0);
    const Dump& popup = run.dump(scripts::kCluePopup);
    ASSERT_EQ(showing(popup, pictures().cluePopup(3)).size(), 1u);
    expectAt(first(showing(popup, pictures().cluePopup(3))), {282, 314});
    std::vector<std::string> board = {"L2_puzzle_frame.png", "Puzzle.png", puzzle.outlineFile,
                                      puzzle.completedFile, "Level01_puzzel_right.png"};
    for (int k = 1; k <= pieces(); ++k)
        board.push_back(piece(k));
    for (const std::string& hidden : board)
        EXPECT_EQ(attr(first(showing(popup, hidden)), "scale"), "(0,0)") << hidden;
    // The drag marker comes first and is hidden; the target markers stay.
    const std::vector<std::string> dots = showing(popup, "dot.png");
    ASSERT_EQ(dots.size(), static_cast<size_t>(pieces() + 1));
    EXPECT_EQ(attr(dots[0], "scale"), "(0,0)");
    for (size_t i = 1; i < dots.size(); ++i)
        EXPECT_EQ(attr(dots[i], "scale"), "(1,1)") << dots[i];
    EXPECT_EQ(attr(first(showing(run.dump(scripts::kArrest), pictures().cluePopup(3))), "scale"),
              "(0,0)");
}

// ---- the whole game ----

using TenCases = gametest::GameFixture;

// From a fresh store every case won in order through the level select, with a dump of the level
// select before the first case and after each win.
std::string tenCasesScript() {
    std::string text = scripts::launch(caseRow(casebook::kFirstCase)) + "dump \"no case won\"\n";
    for (const CaseLayout* row : casebook::caseTable()) {
        text += scripts::fromSelect(*row, true) + "dump \"won " + std::to_string(row->caseNumber) +
                "\"\n";
    }
    return text;
}

TEST_F(TenCases, AFreshStoreWinsEveryCaseInOrder) {
    const Play run = play(tenCasesScript());
    ASSERT_EQ(run.code, 0) << run.errors;

    std::vector<std::string> scenes = {"HelloWorld", "LevelScene"};
    std::vector<std::string> writes;
    std::set<std::string> stored;
    for (const CaseLayout* row : casebook::caseTable()) {
        scenes.push_back("LevelScene" + std::to_string(row->caseNumber));
        if (row->puzzle()) scenes.push_back("Puzzle" + std::to_string(row->caseNumber));
        scenes.push_back("LevelScene");
        if (const auto unlock = casebook::unlockAfter(row->caseNumber, casebook::lastCase())) {
            writes.push_back(storeSet(unlock->key, unlock->value));
            stored.insert(storeLine(unlock->key, unlock->value));
        }
    }
    EXPECT_EQ(run.scenes(), scenes);
    EXPECT_EQ(run.starting("store set"), writes);
    const std::vector<std::string> file = simtrace::storedLines(lastStore());
    EXPECT_EQ(std::set<std::string>(file.begin(), file.end()), stored);

    // After `won` wins the level select opens cases 1 to won + 1 (all of them after the last).
    for (int won = 0; won <= casebook::lastCase(); ++won) {
        SCOPED_TRACE("after " + std::to_string(won) + " wins");
        const std::vector<std::string> locks =
            showing(run.dump(won == 0 ? std::string("no case won") : "won " + std::to_string(won)),
                    "lock.png");
        ASSERT_EQ(locks.size(), static_cast<size_t>(casebook::lastCase() - 1));
        for (int k = 2; k <= casebook::lastCase(); ++k) {
            EXPECT_EQ(attr(locks[static_cast<size_t>(k - 2)], "opacity"),
                      k <= won + 1 ? "0" : "255")
                << "case " << k;
        }
    }
    EXPECT_TRUE(run.starting("missing ").empty());
}

// The names `casebook-assetgen MANIFEST --list` prints, one a line.
std::vector<std::string> manifestNames() {
    const fs::path manifest =
        fs::path(__FILE__).parent_path().parent_path() / "assets" / "manifest.txt";
    const std::string command =
        std::string("'") + CASEBOOK_ASSETGEN_PATH + "' '" + manifest.string() + "' --list";
    std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), &pclose);
    std::vector<std::string> names;
    if (!out) return names;
    std::string line;
    for (int ch = fgetc(out.get()); ch != EOF; ch = fgetc(out.get())) {
        if (ch != '\n') {
            line += static_cast<char>(ch);
        } else if (!line.empty()) {
            names.push_back(line);
            line.clear();
        }
    }
    return names;
}

// Every file the game asks for while it is run on a pack that holds only the manifest's files
// is found there: an asked-for file outside the manifest shows as "missing" in the trace.
// Beside the ten cases and each case's restart, launches of case 1 reach the dialogs, the
// settings, the hint meter and the game over.
TEST_F(TenCases, NoRunAsksForAFileOutsideTheManifest) {
    const std::vector<std::string> names = manifestNames();
    ASSERT_GT(names.size(), 700u);
    const fs::path pack = scratch() / "pack";
    fs::create_directory(pack);
    for (const std::string& name : names) {
        const fs::path built = fs::path(CASEBOOK_ASSET_DIR) / name;
        ASSERT_TRUE(fs::exists(built)) << name << " is listed but not built";
        std::error_code failed;
        fs::create_symlink(built, pack / name, failed);
        ASSERT_FALSE(failed) << name << ": " << failed.message();
    }

    std::vector<std::string> launches = {tenCasesScript()};
    for (const CaseLayout* row : casebook::caseTable())
        launches.push_back(scripts::play(*row, false));
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"case1_open.sim", "case1_dialogs.sim"},
          {"case1_open.sim", "case1_settings.sim"},
          {"case1_open.sim", "case1_hint.sim"},
          {"case1_open.sim", "case1_clock.sim", "case1_gameover_home.sim"}}) {
        launches.push_back(simtrace::scripts(extra));
    }
    int launch = 0;
    for (const std::string& script : launches) {
        SCOPED_TRACE("launch " + std::to_string(launch++));
        const Play run = play(script, pack);
        ASSERT_EQ(run.code, 0) << run.errors;
        EXPECT_TRUE(run.starting("missing ").empty())
            << ::testing::PrintToString(run.starting("missing "));
    }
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
    eng::Size frame = {1024, 768};
};

class ArrestSequenceRows : public enginetest::EngineTest,
                           public ::testing::WithParamInterface<ArrestRow> {
protected:
    eng::Size frameSize() const override { return GetParam().frame; }
};

// A stamp's scale, the same in x and y whatever the board's factors.
void expectStampScale(const eng::Node* stamp, float scale) {
    ASSERT_NE(stamp, nullptr);
    EXPECT_NEAR(stamp->scaleX(), scale, 1e-3);
    EXPECT_NEAR(stamp->scaleY(), scale, 1e-3);
}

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

    // Both stamps punch to three times their picture and settle back, whatever the board's
    // factors; the criminal and the bars end on their design points. Frames of 0.1 s land on the
    // peaks.
    sequence.ShowGuilty(nullptr);
    engine().advance(0.3, 0.1);
    expectStampScale(sequence.guiltyStamp, 3);
    engine().advance(0.1, 0.1);
    expectStampScale(sequence.guiltyStamp, 1);
    engine().advance(5.2, 0.1);
    expectStampScale(sequence.arrestedStamp, 3);
    engine().advance(0.7, 0.1);
    expectStampScale(sequence.arrestedStamp, 1);
    ASSERT_NE(sequence.criminal, nullptr);
    EXPECT_EQ(sequence.criminal->position(), casebook::designPoint(512.972778f, 317.041168f));
    EXPECT_EQ(sequence.lockup->position(), casebook::designPoint(510.054474f, 383.918945f));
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
                                           ArrestRow{"full", true, 8},
                                           ArrestRow{"full_wide", true, 8, {1920, 1080}}),
                         enginetest::ByWhat{});

}  // namespace
