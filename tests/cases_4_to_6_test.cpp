// Cases 4, 5 and 6, the puzzle cases after case 3: their rows read as one table, and each case
// played through casebook-sim scripts (tests/scripts/case04_*.sim, case05_*, case06_*) from the
// level select with the case's opening value seeded.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ads/AdmobHelper.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/game_state.hpp"
#include "game/common/progress.hpp"
#include "support/engine_fixture.hpp"
#include "support/sim_trace.hpp"

namespace {

using enginetest::PrintTo;
using simtrace::Dump;
using simtrace::Play;
using simtrace::Point;

// Besides being the tolerance of EXPECT_AT, it serves as a step past an event: added to an event's
// time, it makes a search start just after that event.
constexpr double kTick = 0.02;  // a frame and a bit
// Trace lines as the run prints them. The same tap sound goes with a button and with a piece
// snapping into place, so a snap is told apart by when it falls, between the puzzle's scene and
// kDone.
constexpr const char* kClick = "effect \"Button Tap.wav\"";
constexpr const char* kDone = "effect \"Correct_tap.wav\"";
const std::string kAdUnit = CASEBOOK_TEST_AD_UNIT_ID;

#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, kTick)

// Compares the position in one line of a dump. The coordinates are checked apart, to a hundredth
// of a unit, and the line is printed with a failure, because the failure is reported in here and
// would not tell which picture was meant.
void expectAt(const std::string& line, Point expected) {
    const Point at = simtrace::pos(line);
    EXPECT_NEAR(at.x, expected.x, 0.01) << line;
    EXPECT_NEAR(at.y, expected.y, 0.01) << line;
}

// ---- the rows as a table ----

struct RowCase {
    const char* what;
    std::string adArgument;
    int pieceCount;
    // The name that the row's format gives for its highest piece number. Case 5 has
    // L5_puzzle_part_014.png for piece 14: the 0 is part of the name, not padding to two digits.
    std::string lastPiece;
    int guiltySuspect;
    std::array<std::string, 2> thirdClueCards;
    Point stamp;
    std::string unlockKey;
    int unlockValue;
};

// The place in the list stands for the case number: index 0 is case 4, index 2 is case 6. A row
// put in between or left out shifts the numbers of those after it.
const std::vector<RowCase>& rowCases() {
    static const std::vector<RowCase> cases = {
        {"case4",
         kAdUnit,
         4,
         "L4_puzzle_part_04.png",
         1,
         {"suspect_arrest_L4_clue_03.png", "suspect_arrest_L4_clue_03_01.png"},
         {330, 380},
         "Unlock_5",
         1005},
        {"case5",
         "ChartboostLoading",
         14,
         "L5_puzzle_part_014.png",
         2,
         {"suspect_arrest_L5_clue_03_01.png", "suspect_arrest_L5_clue_03.png"},
         {730, 380},
         "Unlock_6",
         1006},
        {"case6",
         kAdUnit,
         8,
         "L6_puzzle_part_08.png",
         1,
         {"suspect_arrest_L6_clue_03.png", "suspect_arrest_L6_clue_03_01.png"},
         {330, 380},
         "Unlock_7",
         1007},
    };
    return cases;
}

TEST(PuzzleCaseRows, MatchTheCaseTable) {
    for (size_t i = 0; i < rowCases().size(); ++i) {
        const RowCase& c = rowCases()[i];
        SCOPED_TRACE(c.what);
        const int n = static_cast<int>(i) + 4;
        const casebook::CaseLayout& search = *casebook::caseRow(n);
        ASSERT_NE(search.puzzle(), nullptr);
        const casebook::PuzzleLayout& puzzle = *search.puzzle();
        const casebook::ArrestLayout& arrest = search.arrest;

        EXPECT_EQ(search.caseNumber, n);
        EXPECT_EQ(search.variant(), casebook::CaseVariant::Puzzle);
        EXPECT_EQ(search.adArgument, c.adArgument);
        EXPECT_EQ(search.labSettings(), nullptr);
        EXPECT_TRUE(search.pictureExceptions.empty());

        EXPECT_EQ(puzzle.pieceCount, c.pieceCount);
        EXPECT_EQ(puzzle.startPositions.size(), static_cast<size_t>(c.pieceCount));
        EXPECT_EQ(puzzle.targetPositions.size(), static_cast<size_t>(c.pieceCount));
        EXPECT_EQ(puzzle.pieceFormat(c.pieceCount), c.lastPiece);
        EXPECT_EQ(puzzle.outlineFile, "L" + std::to_string(n) + "_puzzle_stroke.png");
        EXPECT_EQ(puzzle.completedFile, "L" + std::to_string(n) + "_puzzle_full.png");

        EXPECT_FALSE(arrest.evidenceTags.has_value());
        EXPECT_EQ(arrest.guiltySuspect, c.guiltySuspect);
        EXPECT_EQ(arrest.thirdClueCards, c.thirdClueCards);
        EXPECT_EQ(arrest.stampPosition,
                  (eng::Vec2{static_cast<float>(c.stamp.x), static_cast<float>(c.stamp.y)}));
        const auto unlock = casebook::unlockAfter(n);
        ASSERT_TRUE(unlock.has_value());
        EXPECT_EQ(unlock->key, c.unlockKey);
        EXPECT_EQ(unlock->value, c.unlockValue);
        // The level select opens case N+1 only on 1000+N+1 under "Unlock_<N+1>".
        EXPECT_EQ(unlock->key, "Unlock_" + std::to_string(n + 1));
        // Ties the written-out column to the rule: after case 4 the value is 1001 + 4 = 1005, the
        // same as 1000 plus the next case's number.
        EXPECT_EQ(unlock->value, 1001 + n);
    }
}

// ---- the cases played ----

struct PlayCase {
    const char* what;
    int n;
    std::string adArgument;
    // Counted from 1: suspect 1 stands on the left with the arrest button at x 314, suspect 2 on
    // the right at x 704.
    int guilty;
    Point outline;
    std::vector<Point> objects;
    std::array<Point, 3> clues;
    std::vector<Point> starts;
    std::vector<Point> targets;
    // The piece that the puzzle script holds over another piece's target, and where it ends.
    int probePiece;
    // In case 4 this is the piece's own start, {208, 222}, so the piece is back there after the
    // probe. In cases 5 and 6 it is the piece's own target, for piece 9 of case 5 {468.07,
    // 385.00}.
    Point probeEnd;
    std::array<const char*, 2> thirdCards;
    Point stamp;

    std::string prefix() const { return "L" + std::to_string(n); }
    // The 0 is fixed text here too, so k = 4 gives part_04 and k = 14 gives part_014. Padding to
    // two digits would ask for a name that case 5's pieces do not have.
    std::string piece(int k) const {
        return prefix() + "_puzzle_part_0" + std::to_string(k) + ".png";
    }
    std::string search() const { return "LevelScene" + std::to_string(n); }
    std::string puzzle() const { return "Puzzle" + std::to_string(n); }
    std::string adCall() const { return "openURL \"" + adArgument + "\""; }
    std::string unlockLine() const {
        return "store set Unlock_" + std::to_string(n + 1) + " " + std::to_string(1001 + n);
    }
    std::string script(const char* part) const {
        return "case0" + std::to_string(n) + "_" + part + ".sim";
    }
    // The parts in the order of play; the runs differ in the last one alone. The puzzle part goes
    // on from where the search part leaves the game, so they can't be reordered.
    std::string scripts(const char* ending) const {
        return simtrace::scripts(
            {script("open"), script("search"), script("puzzle"), script(ending)});
    }
};

// Initialized after kAdUnit because it stands below it in the same file; moved above, it could
// copy a string not yet constructed.
const PlayCase kCase4{"case4",
                      4,
                      kAdUnit,
                      1,
                      {498, 368},
                      {{496, 188},
                       {428, 146},
                       {347, 307},
                       {966, 170},
                       {953, 469},
                       {750, 367},
                       {263, 282},
                       {58, 260},
                       {760, 524},
                       {394, 185},
                       {868, 256},
                       {286, 185},
                       {122, 185},
                       {222, 219},
                       {651, 158},
                       {541, 355},
                       {442, 366},
                       {522, 470}},
                      {{{432, 430}, {969, 615}, {936, 236}}},
                      {{195, 518}, {208, 222}, {842, 195}, {823, 491}},
                      {{330.300171, 355.047913},
                       {437.124451, 359.041382},
                       {544.947083, 364.033112},
                       {660.756531, 368.026581}},
                      2,
                      {208, 222},
                      {"suspect_arrest_L4_clue_03.png", "suspect_arrest_L4_clue_03_01.png"},
                      {330, 380}};

const PlayCase kCase5{"case5",
                      5,
                      "ChartboostLoading",
                      2,
                      {526, 395},
                      {{661, 165},
                       {970, 176},
                       {320, 148},
                       {427, 310},
                       {999, 305},
                       {538, 238},
                       {884, 318},
                       {728, 254},
                       {281, 227},
                       {803, 126},
                       {446, 165},
                       {481, 451},
                       {158, 193},
                       {816, 450},
                       {903, 247},
                       {948, 333},
                       {181, 439},
                       {614, 227}},
                      {{{512, 596}, {120, 234}, {540, 270}}},
                      {{845, 510},
                       {850, 213},
                       {752, 526},
                       {173, 526},
                       {174, 206},
                       {177, 311},
                       {285, 205},
                       {871, 354},
                       {170, 421},
                       {264, 526},
                       {604, 532},
                       {402, 194},
                       {571, 195},
                       {705, 199}},
                      {{782.056091, 382.003571},
                       {719.059668, 385.997009},
                       {677.028638, 385.398657},
                       {642.018607, 384.998657},
                       {607.143567, 384.998657},
                       {570.701062, 384.998657},
                       {526.976624, 385.997009},
                       {493.032440, 394.982239},
                       {468.073517, 384.998657},
                       {437.124451, 386.995361},
                       {405.177002, 388.992096},
                       {370.234467, 387.993713},
                       {335.291962, 387.993713},
                       {273.393799, 386.995361}},
                      9,
                      {468.073517, 384.998657},
                      {"suspect_arrest_L5_clue_03_01.png", "suspect_arrest_L5_clue_03.png"},
                      {730, 380}};

const PlayCase kCase6{"case6",
                      6,
                      kAdUnit,
                      1,
                      {513, 363},
                      {{727, 293},
                       {397, 188},
                       {162, 391},
                       {541, 531},
                       {826, 120},
                       {359, 403},
                       {565, 320},
                       {608, 225},
                       {940, 211},
                       {152, 144},
                       {517, 147},
                       {298, 132},
                       {982, 482},
                       {468, 472},
                       {652, 130},
                       {256, 400},
                       {997, 390},
                       {682, 593}},
                      {{{65, 220}, {465, 560}, {707, 363}}},
                      {{210, 243},
                       {746, 372},
                       {812, 499},
                       {293, 278},
                       {719, 235},
                       {186, 445},
                       {287, 500},
                       {845, 235}},
                      {{572.901062, 296.144836},
                       {576.894470, 276.177704},
                       {572.901062, 426.929688},
                       {595.863281, 425.931305},
                       {453.098145, 297.143188},
                       {436.126068, 280.171082},
                       {454.096527, 427.928040},
                       {428.139221, 431.921478}},
                      2,
                      {576.894470, 276.177704},
                      {"suspect_arrest_L6_clue_03.png", "suspect_arrest_L6_clue_03_01.png"},
                      {330, 380}};

class PuzzleCasePlays : public simtrace::GameRunTest<::testing::TestWithParam<PlayCase>> {
protected:
    // Runs the whole case in one go with a store from freshStore() and hands back the trace. The
    // checks are EXPECTs, so a test goes on and reports its own differences as well. The dumps are
    // numbered through the run: 0 and 1 belong to the search, 2 to 7 to the puzzle, 8 to the
    // arrest screen, and 9 shows what the ending led to, the stamp after a right arrest or the
    // rebuilt search after a wrong one.
    Play play(const char* ending) {
        Play run = simtrace::run(GetParam().scripts(ending), freshStore());
        EXPECT_EQ(run.code, 0) << run.errors;
        EXPECT_EQ(run.trace.find(" missing "), std::string::npos) << "a picture is not in the pack";
        return run;
    }
};

TEST_P(PuzzleCasePlays, TheRightArrestStoresTheNextKeyAndOpensTheNextCase) {
    const PlayCase& c = GetParam();
    const Play run = play("arrest_right");
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"HelloWorld", "LevelScene", c.search(), c.puzzle(),
                                        "LevelScene", "LevelScene" + std::to_string(c.n + 1)}));
    EXPECT_EQ(run.starting("store set"),
              (std::vector<std::string>{
                  "store set Unlock_" + std::to_string(c.n) + " " + std::to_string(1000 + c.n),
                  c.unlockLine()}))
        << "the seed and the win";
    const double stored = run.next(c.unlockLine());
    // The last click before the store line is the tap on the arrest button, and both delays are
    // measured from it. The value is stored at 3.3 seconds and the level select comes at 6.4, so
    // the key is in the store before the level select starts. Searching from the tap also skips
    // the first visit to the level select.
    const double tap = run.last(kClick, stored);
    EXPECT_AT(stored, tap + 3.3);
    EXPECT_AT(run.next("scene LevelScene", tap), tap + 6.4);
    expectAt(simtrace::first(simtrace::showing(run.dump(9), "suspect_arrest_guilty.png")), c.stamp);
    // The guilty suspect's button is on their side of the screen.
    expectAt(simtrace::showing(run.dump(8), "suspect_arrest_Arrest_btn.png")
                 .at(static_cast<size_t>(c.guilty - 1)),
             c.guilty == 1 ? Point{314, 210} : Point{704, 210});
}

TEST_P(PuzzleCasePlays, TheWrongArrestStartsTheCaseAgainAndStoresNothing) {
    const PlayCase& c = GetParam();
    const Play run = play("arrest_wrong");
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"HelloWorld", "LevelScene", c.search(),
                                                      c.puzzle(), c.search()}));
    EXPECT_EQ(run.starting("store set").size(), 1u) << "the seed only";
    const std::vector<double> builds = run.times("scene " + c.search());
    ASSERT_EQ(builds.size(), 2u);
    // The first build's ad call falls at about builds[0]. Starting the search a tick later steps
    // over it, so the call found has to be the rebuild's own.
    EXPECT_AT(run.next(c.adCall(), builds[0] + kTick), builds[1]);

    const Dump& fresh = run.dump(9);
    EXPECT_EQ(simtrace::labelAt(fresh, "(204,28)"), "0");
    for (int k = 1; k <= 18; ++k) {
        char name[32];
        // Objects are padded to two digits, L4_object_01.png up to L4_object_18.png, unlike the
        // puzzle pieces. Such a name takes 17 bytes with its ending null and fits the buffer.
        std::snprintf(name, sizeof name, "%s_object_%02d.png", c.prefix().c_str(), k);
        SCOPED_TRACE(name);
        const std::string object = simtrace::first(simtrace::showing(fresh, name));
        expectAt(object, c.objects[static_cast<size_t>(k - 1)]);
        // showing() also lists pictures scaled to nothing, as the clues below are, so being in the
        // dump does not prove that the player sees an object.
        EXPECT_NE(simtrace::attr(object, "scale"), "(0,0)");
    }
    for (int k = 1; k <= 3; ++k) {
        const std::string clue = simtrace::first(
            simtrace::showing(fresh, c.prefix() + "_clue_0" + std::to_string(k) + ".png"));
        expectAt(clue, c.clues[static_cast<size_t>(k - 1)]);
        EXPECT_EQ(simtrace::attr(clue, "scale"), "(0,0)") << clue;
    }
}

// Walks the events in order and collects ad calls until a scene line comes, then judges what was
// collected against that scene. The wrong ending is played too because it builds the search twice,
// and both builds must have a call of their own.
TEST_P(PuzzleCasePlays, EveryBuildOfTheSearchMakesOneAdCallWithTheRowsArgument) {
    const PlayCase& c = GetParam();
    for (const char* ending : {"arrest_right", "arrest_wrong"}) {
        SCOPED_TRACE(ending);
        const Play run = play(ending);
        // A build's ad call comes before the scene it builds starts.
        std::vector<std::string> calls;
        for (const simtrace::Event& event : run.events) {
            if (event.what.starts_with("openURL ")) calls.push_back(event.what);
            if (!event.what.starts_with("scene ")) continue;
            const std::string scene = event.what.substr(6);
            if (scene == c.search()) {
                EXPECT_EQ(calls, std::vector<std::string>{c.adCall()}) << "at " << event.at;
            } else if (scene == c.puzzle() || scene == "LevelScene") {
                EXPECT_TRUE(calls.empty()) << scene << " at " << event.at;
            }
            // Emptied at each scene line, checked or not, so a call is charged to the scene that
            // follows it and two builds can't add up.
            calls.clear();
        }
    }
}

TEST_P(PuzzleCasePlays, TheThirdClueHandsOverToThePuzzleHalfASecondLater) {
    const PlayCase& c = GetParam();
    const Play run = play("arrest_right");
    expectAt(simtrace::first(simtrace::showing(run.dump(0), c.prefix() + "_clue_03.png")),
             c.clues[2]);
    const std::vector<double> clues = run.times("effect \"ClueSound.wav\"");
    ASSERT_EQ(clues.size(), 3u);
    EXPECT_AT(run.next(kClick, clues[2]), clues[2] + 0.5);
    EXPECT_AT(run.next("scene " + c.puzzle()), clues[2] + 0.5);
    const Dump& waiting = run.dump(1);
    EXPECT_TRUE(
        simtrace::showing(waiting, "mission_complete_" + c.prefix() + "_clue_03.png").empty());
    // The third clue has been counted by now: the label that a fresh search shows as 0 has reached
    // 180 before the puzzle.
    EXPECT_EQ(simtrace::labelAt(waiting, "(204,28)"), "180");
}

TEST_P(PuzzleCasePlays, EveryPieceSnapsOntoItsOwnTargetAndTheCaseEndsInTheArrest) {
    const PlayCase& c = GetParam();
    const Play run = play("arrest_right");
    const int count = static_cast<int>(c.starts.size());
    const Dump& built = run.dump(2);
    expectAt(simtrace::first(simtrace::showing(built, c.prefix() + "_puzzle_stroke.png")),
             c.outline);
    EXPECT_EQ(simtrace::showing(built, "dot.png").size(), static_cast<size_t>(count + 1));
    for (int k = 1; k <= count; ++k) {
        SCOPED_TRACE(c.piece(k));
        const size_t i = static_cast<size_t>(k - 1);
        expectAt(simtrace::first(simtrace::showing(built, c.piece(k))), c.starts[i]);
        expectAt(simtrace::first(simtrace::showing(run.dump(5), c.piece(k))), c.targets[i]);
    }
    // Held over a neighbour's target, the probe piece never lands there.
    expectAt(simtrace::first(simtrace::showing(run.dump(3), c.piece(c.probePiece))), c.probeEnd);
    // One piece short, the completion waits.
    EXPECT_TRUE(simtrace::showing(run.dump(4), c.prefix() + "_puzzle_full.png").empty());

    ASSERT_EQ(run.count(kDone), 1u);
    const double done = run.next(kDone);
    std::vector<double> snaps;
    // Snaps are the clicks strictly between the puzzle's scene and the completion sound. A click
    // at the moment the scene starts, the one that goes with the hand-over, is left out, and so
    // are those of the popup and the arrest.
    for (double click : run.times(kClick)) {
        if (click > run.next("scene " + c.puzzle()) && click < done) snaps.push_back(click);
    }
    // Has to hold before snaps.back() is read. It also shows that holding the probe piece over the
    // wrong target made no extra snap: case 4 gives 4 clicks, not 5.
    ASSERT_EQ(snaps.size(), static_cast<size_t>(count));
    // An upper bound: the completion may follow the last snap at once, but no later than 0.4
    // seconds after it.
    EXPECT_LE(done - snaps.back(), 0.4 + kTick);
    const Dump& complete = run.dump(6);
    expectAt(simtrace::first(simtrace::showing(complete, c.prefix() + "_puzzle_full.png")),
             c.outline);
    expectAt(simtrace::first(simtrace::showing(complete, "Level01_puzzel_right.png")),
             {513.945557, 295.072845});

    EXPECT_AT(run.next(kClick, done), done + 2.0);
    const Dump& popup = run.dump(7);
    EXPECT_EQ(simtrace::showing(popup, "mission_complete_" + c.prefix() + "_clue_03.png").size(),
              1u);
    for (int k = 1; k <= count; ++k) {
        EXPECT_EQ(simtrace::attr(simtrace::first(simtrace::showing(popup, c.piece(k))), "scale"),
                  "(0,0)")
            << c.piece(k);
    }

    const Dump& arrest = run.dump(8);
    expectAt(simtrace::first(simtrace::showing(arrest, c.thirdCards[0])), {171, 311});
    // The name may be listed more than once on the arrest screen, so the last one is taken as the
    // right-hand card. back() on an empty list is undefined, hence the ASSERT before it.
    const std::vector<std::string> right = simtrace::showing(arrest, c.thirdCards[1]);
    ASSERT_FALSE(right.empty());
    expectAt(right.back(), {563, 311});
    expectAt(simtrace::first(simtrace::showing(arrest, c.prefix() + "_suspect_1.png")), {334, 414});
    expectAt(simtrace::first(simtrace::showing(arrest, c.prefix() + "_suspect_2.png")), {750, 414});
    // Taps on the finished board and on the arrest screen cost nothing.
    EXPECT_EQ(run.count("effect \"Wrong_tap.wav\""), 0u);
}

// Each TEST_P above runs three times, once per case, so a further puzzle case needs a PlayCase
// here as well as a row in rowCases().
INSTANTIATE_TEST_SUITE_P(Cases, PuzzleCasePlays, ::testing::Values(kCase4, kCase5, kCase6),
                         enginetest::ByWhat{});

}  // namespace
