// Cases 7 and 9, the puzzle cases of the last four, played through casebook-sim scripts
// (tests/scripts/case07_*.sim, case09_*.sim) from the level select with the case's opening
// value seeded. Dumps: 0 the search done, 1 just after the third clue, 2 the puzzle built,
// 3 after the probe, 4 one piece short, 5 every piece placed, 6 complete, 7 the clue popup,
// 8 the arrest screen, 9 the guilty stamp or the restarted search, 10 the level select.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/common/game_state.hpp"
#include "support/engine_fixture.hpp"
#include "support/sim_trace.hpp"

namespace {

using enginetest::PrintTo;
using simtrace::attr;
using simtrace::Dump;
using simtrace::first;
using simtrace::Play;
using simtrace::Point;
using simtrace::showing;

constexpr const char* kClick = "effect \"Button Tap.wav\"";
// The search plays "Correct_tap.mp3" for its finds; only the extension tells the two apart, so
// counts of one never include the other.
constexpr const char* kDone = "effect \"Correct_tap.wav\"";
constexpr const char* kAdCall = "openURL \"ChartboostLoading\"";
constexpr double kTick = 0.02;  // a frame and a bit

// A macro rather than a function, so that a failure is reported at the line of the check that made
// it.
#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, kTick)

// Takes one line of a dump and compares the position printed in it. The tolerance of 0.01 absorbs
// rounding in the text yet still separates the closest targets, pieces 7 and 8 of case 9, which
// lie about 1 apart.
void expectAt(const std::string& line, Point expected) {
    const Point at = simtrace::pos(line);
    EXPECT_NEAR(at.x, expected.x, 0.01) << line;
    EXPECT_NEAR(at.y, expected.y, 0.01) << line;
}

struct PuzzleCase {
    const char* what;
    int n;
    // Pieces are numbered from 1, so piece k uses entry k - 1 of `starts` and `targets`, and both
    // lists need this many entries.
    int pieces;
    // Written as the trace prints it, because the seeding shows up there as the run's first store
    // write.
    const char* seed;
    // The seed as the store file holds it.
    const char* seedLine;
    // The trace line that winning produces: the key of the following case with the value that
    // opens it.
    const char* unlockWrite;
    // In the order of the store file, which is that of text: Unlock_10 comes before Unlock_9.
    std::vector<std::string> keysAfterWin;
    // Cases whose lock is clear on the level select after the win (2..10).
    std::vector<int> openAfterWin;
    // Where the first hidden object stands in a freshly built search, used to recognise the
    // restart.
    Point object1;
    Point clue3;
    // The piece the puzzle script lets go over another piece's marker.
    int probePiece;
    // The piece the script places last; the dump before it is one piece short.
    int lastPiece;
    std::vector<Point> starts;
    std::vector<Point> targets;
    // The left suspect's third card, then the right suspect's. The two cases use the plain and the
    // "_01" picture on opposite sides.
    std::pair<const char*, const char*> thirdCards;
    int guiltyButton;
    Point stamp;

    std::string prefix() const { return "L" + std::to_string(n); }
    std::string piece(int k) const {
        return prefix() + "_puzzle_part_0" + std::to_string(k) + ".png";
    }
    std::string scene() const { return "LevelScene" + std::to_string(n); }
    std::string puzzle() const { return "Puzzle" + std::to_string(n); }
    // The zero is fixed, so this fits one-digit cases: n = 7 and "open" give "case07_open.sim".
    std::string script(const char* part) const {
        return "case0" + std::to_string(n) + "_" + part + ".sim";
    }
};

// Only case 7's key is seeded, so after the win cases 7 and 8 alone have clear locks among 2 to
// 10; cases 2 to 6 stay locked although they come earlier.
const PuzzleCase kCase7{
    .what = "case07",
    .n = 7,
    .pieces = 9,
    .seed = "store set Unlock_7 1007",
    .seedLine = "Unlock_7\t1007",
    .unlockWrite = "store set Unlock_8 1008",
    .keysAfterWin = {"Unlock_7\t1007", "Unlock_8\t1008"},
    .openAfterWin = {7, 8},
    .object1 = {523, 192},
    .clue3 = {366, 212},
    .probePiece = 2,
    .lastPiece = 9,
    .starts = {{326, 517},
               {801, 381},
               {274, 209},
               {222, 425},
               {782, 237},
               {753, 513},
               {164, 215},
               {221, 315},
               {841, 513}},
    .targets = {{603.850159, 306.128387},
                {427.140839, 306.128387},
                {474.06366, 299.139923},
                {604.848511, 416.946106},
                {427.140839, 416.946106},
                {379.219696, 419.941162},
                {371.232819, 303.133331},
                {634.799194, 291.153046},
                {644.782776, 421.937897}},
    .thirdCards = {"suspect_arrest_L7_clue_03.png", "suspect_arrest_L7_clue_03_01.png"},
    .guiltyButton = 1,
    .stamp = {330, 380},
};

// The script drags piece 8 onto target 7's point and piece 7 onto target 8's: each lands on
// its own.
const PuzzleCase kCase9{
    .what = "case09",
    .n = 9,
    .pieces = 8,
    .seed = "store set Unlock_9 1009",
    .seedLine = "Unlock_9\t1009",
    .unlockWrite = "store set Unlock_10 10010",
    .keysAfterWin = {"Unlock_10\t10010", "Unlock_9\t1009"},
    .openAfterWin = {9, 10},
    .object1 = {708, 204},
    .clue3 = {789, 336},
    .probePiece = 2,
    .lastPiece = 7,
    .starts = {{300, 481},
               {845, 290},
               {734, 248},
               {210, 388},
               {287, 269},
               {192, 467},
               {740, 470},
               {813, 469}},
    .targets = {{448.106384, 280.171082},
                {434.129333, 278.174408},
                {579.889587, 280.171082},
                {601.853455, 280.171082},
                {456.093201, 442.903412},
                {431.134277, 441.90506},
                {580.887939, 442.903412},
                {580.887939, 441.90506}},
    .thirdCards = {"suspect_arrest_L9_clue_03_01.png", "suspect_arrest_L9_clue_03.png"},
    .guiltyButton = 2,
    .stamp = {730, 380},
};

// Each test runs once for each PuzzleCase and plays the game again from launch, so none depends on
// what another left behind.
class GardenMarketCases : public simtrace::GameRunTest<::testing::TestWithParam<PuzzleCase>> {
protected:
    const PuzzleCase& row() const { return GetParam(); }

    // The four scripts are joined into one run, so dump numbers count on across them. Both endings
    // share the first three parts and differ only from the arrest onwards, which is why dump 9
    // shows the stamp in one and the restarted search in the other.
    Play play(const char* ending) {
        const PuzzleCase& c = row();
        return simtrace::run(simtrace::scripts({c.script("open"), c.script("search"),
                                                c.script("puzzle"), c.script(ending)}),
                             store());
    }
    // The run and the checks that read the file afterwards must name the same path, so both take
    // it from here.
    simtrace::fs::path store() const { return scratch() / "store"; }
};

TEST_P(GardenMarketCases, TheGuiltySuspectStoresTheKeyAndReturnsToTheLevelSelect) {
    const PuzzleCase& c = row();
    const Play run = play("arrest_right");
    // Stops here on a failed run, since the checks below read dumps and times that such a run may
    // not have reached.
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"HelloWorld", "LevelScene", c.scene(),
                                                      c.puzzle(), "LevelScene"}));
    // The seeding is itself a store write, so exactly one write by the game is allowed here.
    EXPECT_EQ(run.starting("store set"), (std::vector<std::string>{c.seed, c.unlockWrite}));
    EXPECT_EQ(simtrace::storedLines(store()), c.keysAfterWin);

    const double stored = run.next(c.unlockWrite);
    // The last click before the write is the tap on the suspect, and the other times are measured
    // from it. With a tap at 100.0 the key is stored at 103.3, the vault sounds at 104.3 and the
    // level select follows at 106.4.
    const double tap = run.last(kClick, stored);
    EXPECT_AT(stored, tap + 3.3);
    EXPECT_AT(run.next("effect \"Close Vault.mp3\"", tap), tap + 4.3);
    EXPECT_AT(run.next("scene LevelScene", tap), tap + 6.4);
    expectAt(first(showing(run.dump(9), "suspect_arrest_guilty.png")), c.stamp);

    // The new level select read the keys again.
    const std::vector<std::string> locks = showing(run.dump(10), "lock.png");
    // Cases 2 to 10 have one lock each. Clear locks are still listed, with opacity 0, so entry k -
    // 2 belongs to case k whichever are open.
    ASSERT_EQ(locks.size(), 9u);
    for (int k = 2; k <= 10; ++k) {
        const bool open =
            std::find(c.openAfterWin.begin(), c.openAfterWin.end(), k) != c.openAfterWin.end();
        EXPECT_EQ(attr(locks[static_cast<size_t>(k - 2)], "opacity"), open ? "0" : "255")
            << "case " << k;
    }
    EXPECT_EQ(run.trace.find(" missing "), std::string::npos) << run.trace;
}

TEST_P(GardenMarketCases, TheInnocentSuspectRestartsTheSearchAndStoresNothing) {
    const PuzzleCase& c = row();
    const Play run = play("arrest_wrong");
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"HelloWorld", "LevelScene", c.scene(),
                                                      c.puzzle(), c.scene()}));
    // Only the seeding may appear; a wrong arrest must neither unlock the following case nor alter
    // the key already held.
    EXPECT_EQ(run.starting("store set"), std::vector<std::string>{c.seed});
    EXPECT_EQ(simtrace::storedLines(store()), std::vector<std::string>{c.seedLine});
    EXPECT_EQ(run.count("effect \"Close Vault.mp3\""), 0u);

    // Every build of the case, the restart included, makes the ad call inside the tap or timer
    // that asks for it; the puzzle makes none.
    const std::vector<double> builds = run.times("scene " + c.scene());
    ASSERT_EQ(builds.size(), 2u);
    // Together with the check for each build below, a total of two leaves no room for a call from
    // the puzzle.
    EXPECT_EQ(run.count(kAdCall), 2u);
    for (double built : builds)
        EXPECT_AT(run.next(kAdCall, built - kTick), built);

    const Dump& fresh = run.dump(9);
    // Both labels are back at their starting text, so the restart is a new search and not the old
    // one resumed.
    EXPECT_EQ(simtrace::labelAt(fresh, "(204,28)"), "0");
    EXPECT_EQ(simtrace::labelAt(fresh, "(204,74)"), "00:00");
    expectAt(first(showing(fresh, c.prefix() + "_object_01.png")), c.object1);
    // A piece still listed here would mean that part of the puzzle had outlived its scene.
    EXPECT_TRUE(showing(fresh, c.piece(1)).empty());
}

TEST_P(GardenMarketCases, TheSearchHandsTheThirdClueToThePuzzle) {
    const PuzzleCase& c = row();
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.count("effect \"Correct_tap.mp3\""), 18u);
    EXPECT_EQ(run.count("effect \"Wrong_tap.wav\""), 0u);
    expectAt(first(showing(run.dump(0), c.prefix() + "_clue_03.png")), c.clue3);

    // The third clue sound marks the handover: the click and the puzzle scene both follow half a
    // second later.
    const std::vector<double> clues = run.times("effect \"ClueSound.wav\"");
    ASSERT_EQ(clues.size(), 3u);
    EXPECT_AT(run.next(kClick, clues[2]), clues[2] + 0.5);
    EXPECT_AT(run.next("scene " + c.puzzle()), clues[2] + 0.5);
    // Clue 3's popup belongs to the puzzle: the search shows none.
    EXPECT_TRUE(showing(run.dump(1), "mission_complete_" + c.prefix() + "_clue_03.png").empty());
}

TEST_P(GardenMarketCases, EveryPieceSnapsOnlyOntoItsOwnTarget) {
    const PuzzleCase& c = row();
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& built = run.dump(2);
    expectAt(first(showing(built, c.prefix() + "_puzzle_stroke.png")), {515, 362});
    // One marker for each target and one more for dragging: 10 in case 7, 9 in case 9.
    EXPECT_EQ(showing(built, "dot.png").size(), static_cast<size_t>(c.pieces + 1));
    // Asks for one piece beyond the last, so a board with too many pieces fails as well.
    EXPECT_TRUE(showing(built, c.piece(c.pieces + 1)).empty());
    for (int k = 1; k <= c.pieces; ++k) {
        SCOPED_TRACE(c.piece(k));
        const size_t i = static_cast<size_t>(k - 1);
        expectAt(first(showing(built, c.piece(k))), c.starts[i]);
        EXPECT_EQ(attr(first(showing(built, c.piece(k))), "z"), "60");
        // Dump 5 comes after every drop, so the same piece is checked at its start and at its
        // target within one run.
        expectAt(first(showing(run.dump(5), c.piece(k))), c.targets[i]);
    }
    // Let go over a neighbour's marker, the piece went back to its start.
    expectAt(first(showing(run.dump(3), c.piece(c.probePiece))),
             c.starts[static_cast<size_t>(c.probePiece - 1)]);

    // One piece short, nothing completes; the last snap completes once, within 0.4 s.
    const std::string completed = c.prefix() + "_puzzle_full.png";
    EXPECT_TRUE(showing(run.dump(4), completed).empty());
    // The piece still to be placed is at its start, so the missing completion is not due to a drop
    // that failed to register.
    expectAt(first(showing(run.dump(4), c.piece(c.lastPiece))),
             c.starts[static_cast<size_t>(c.lastPiece - 1)]);
    // Has to hold before the time is read below, which is meaningful only if completion sounded
    // once.
    ASSERT_EQ(run.count(kDone), 1u);
    const double done = run.next(kDone);
    // Collects the clicks between the opening of the puzzle and its completion. The strict
    // comparisons leave out a click at the very moment of either. What remains must be one click
    // for each piece, so the probe that went back made none.
    std::vector<double> snaps;
    for (double click : run.times(kClick)) {
        if (click > run.next("scene " + c.puzzle()) && click < done) snaps.push_back(click);
    }
    ASSERT_EQ(snaps.size(), static_cast<size_t>(c.pieces));
    EXPECT_LE(done - snaps.back(), 0.4 + kTick);
    expectAt(first(showing(run.dump(6), completed)), {515, 362});
    expectAt(first(showing(run.dump(6), "Level01_puzzel_right.png")), {513.945557, 295.072845});
}

TEST_P(GardenMarketCases, ThePopupHidesTheBoardAndTheArrestShowsTheCasesRow) {
    const PuzzleCase& c = row();
    const Play run = play("arrest_right");
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& popup = run.dump(7);
    expectAt(first(showing(popup, "mission_complete_" + c.prefix() + "_clue_03.png")), {282, 314});
    // The popup hides these by scaling them to zero, not by removing them, so each must still be
    // found in the dump.
    std::vector<std::string> board = {"L2_puzzle_frame.png", "Puzzle.png",
                                      c.prefix() + "_puzzle_stroke.png",
                                      c.prefix() + "_puzzle_full.png", "Level01_puzzel_right.png"};
    for (int k = 1; k <= c.pieces; ++k)
        board.push_back(c.piece(k));
    for (const std::string& hidden : board)
        EXPECT_EQ(attr(first(showing(popup, hidden)), "scale"), "(0,0)") << hidden;
    // The drag marker comes first and is hidden; the target markers stay.
    const std::vector<std::string> dots = showing(popup, "dot.png");
    ASSERT_EQ(dots.size(), static_cast<size_t>(c.pieces + 1));
    EXPECT_EQ(attr(dots[0], "scale"), "(0,0)");
    for (size_t i = 1; i < dots.size(); ++i)
        EXPECT_EQ(attr(dots[i], "scale"), "(1,1)") << dots[i];

    // Every line is checked, whatever its picture, since the rule is that nothing at all stands at
    // these two points.
    const Dump& arrest = run.dump(8);
    for (const std::string& line : arrest) {
        EXPECT_NE(attr(line, "pos"), "(454,611)") << "no evidence tags: " << line;
        EXPECT_NE(attr(line, "pos"), "(841,611)") << "no evidence tags: " << line;
    }
    expectAt(first(showing(arrest, c.prefix() + "_suspect_1.png")), {334, 414});
    expectAt(first(showing(arrest, c.prefix() + "_suspect_2.png")), {750, 414});
    // The first two clues show the same card under both suspects, hence two of each. The third
    // differs between them, so its two pictures are checked one by one, at x 171 and 563.
    for (const char* card : {"_clue_01.png", "_clue_02.png"})
        EXPECT_EQ(showing(arrest, "suspect_arrest_" + c.prefix() + card).size(), 2u) << card;
    expectAt(first(showing(arrest, c.thirdCards.first)), {171, 311});
    expectAt(showing(arrest, c.thirdCards.second).back(), {563, 311});
}

// Five tests over two cases make ten full plays. A further case needs its own PuzzleCase here and
// five scripts: open, search, puzzle, arrest_right and arrest_wrong.
INSTANTIATE_TEST_SUITE_P(Cases, GardenMarketCases, ::testing::Values(kCase7, kCase9),
                         enginetest::ByWhat{});

}  // namespace
