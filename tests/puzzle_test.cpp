// The puzzle cases played through casebook-sim scripts (tests/scripts), and the rules of the
// puzzle scene on rows made for the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/director.hpp"
#include "engine/sprite.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/game_state.hpp"
#include "game/puzzle/PuzzleScene.hpp"
#include "support/engine_fixture.hpp"
#include "support/sim_trace.hpp"

namespace {

namespace fs = std::filesystem;

using enginetest::PrintTo;
using simtrace::attr;
using simtrace::Dump;
using simtrace::first;
using simtrace::labelAt;
using simtrace::Play;
using simtrace::Point;
using simtrace::pos;
using simtrace::showing;

constexpr double kTick = 0.02;  // a frame and a bit
constexpr const char* kClick = "effect \"Button Tap.wav\"";
constexpr const char* kDone = "effect \"Correct_tap.wav\"";

// ---- casebook-sim runs ----

using SimRuns = simtrace::GameRunTest<>;

#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, kTick)

void expectAt(const std::string& line, Point expected) {
    const Point at = pos(line);
    EXPECT_NEAR(at.x, expected.x, 0.01) << line;
    EXPECT_NEAR(at.y, expected.y, 0.01) << line;
}

struct PuzzleCase {
    const char* what;
    int n;
    const char* adCall;
    const char* completed;
    Point outline;
    Point firstObject;
    // The piece that the puzzle script lets go over another piece's marker.
    int probePiece;
    std::vector<Point> starts;
    std::vector<Point> targets;
    std::pair<const char*, const char*> thirdCards;
    Point stamp;

    std::string prefix() const { return "L" + std::to_string(n); }
    std::string piece(int k) const {
        return prefix() + "_puzzle_part_0" + std::to_string(k) + ".png";
    }
    std::string scene() const { return "LevelScene" + std::to_string(n); }
    std::string puzzle() const { return "Puzzle" + std::to_string(n); }
    std::string script(const char* part) const {
        return "case" + std::to_string(n) + "_" + part + ".sim";
    }
    std::string unlockLine() const {
        return "store set Unlock_" + std::to_string(n + 1) + " " + std::to_string(1001 + n);
    }
    std::vector<std::string> scripts(const char* ending) const {
        return {script("seed"),   "launch_to_select.sim", script("select"),
                script("search"), script("puzzle"),       script(ending)};
    }
};

const PuzzleCase kCase2{
    "case2",
    2,
    "openURL \"" CASEBOOK_TEST_AD_UNIT_ID "\"",
    "L2_full_gun.png",
    {507, 335},
    {564, 255},
    1,
    {{818, 530}, {508, 184}, {186, 215}, {805, 332}, {197, 359}, {797, 198}, {246, 497}},
    {{704.684265, 425.931305},
     {607.841919, 420.939514},
     {512.999634, 411.954315},
     {416.158936, 411.455963},
     {344.277191, 407.960907},
     {381.216400, 353.051239},
     {349.268951, 277.176025}},
    {"suspect_arrest_L2_clue_03.png", "suspect_arrest_L2_clue_03_01.png"},
    {348, 384}};

const PuzzleCase kCase3{
    "case3",
    3,
    "openURL \"ChartboostLoading\"",
    "level_3_puzzle_Full.png",
    {498, 368},
    {521, 224},
    3,
    {{195, 518}, {208, 222}, {842, 195}, {851, 263}, {166, 475}, {788, 409}, {224, 354}},
    {{670.740112, 246.226944},
     {593.866577, 294.148132},
     {533.965149, 333.084045},
     {481.052185, 368.026581},
     {438.122803, 395.980591},
     {384.211487, 461.872223},
     {361.249268, 416.946106}},
    {"suspect_arrest_L3_clue_03_01.png", "suspect_arrest_L3_clue_03.png"},
    {720, 390}};

class PuzzleCasePlay : public SimRuns, public ::testing::WithParamInterface<PuzzleCase> {};

TEST_P(PuzzleCasePlay, TheRightSuspectStoresTheNextKeyAndOpensTheNextCase) {
    const PuzzleCase& c = GetParam();
    const Play run = play(c.scripts("arrest_right"));
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"HelloWorld", "LevelScene", c.scene(),
                                                      c.puzzle(), "LevelScene"}));
    EXPECT_AT(run.next(c.adCall, run.next("scene " + c.scene())), run.next("scene " + c.scene()));
    ASSERT_EQ(run.count(c.unlockLine()), 1u);
    EXPECT_EQ(run.countStarting("store set"), 2u) << "the seed and the win";
    const double stored = run.next(c.unlockLine());
    const double tap = run.last(kClick, stored);
    EXPECT_AT(stored, tap + 3.3);
    EXPECT_AT(run.next("scene LevelScene", tap), tap + 6.4);
    // The level select read the keys again: the next case's lock is clear.
    const std::vector<std::string> locks = showing(run.dumps.back(), "lock.png");
    ASSERT_GE(locks.size(), static_cast<size_t>(c.n));
    EXPECT_EQ(attr(locks[static_cast<size_t>(c.n - 1)], "opacity"), "0");
    EXPECT_EQ(run.trace.find(" missing "), std::string::npos) << run.trace;
}

TEST_P(PuzzleCasePlay, TheWrongSuspectStartsTheCaseAgainFromZero) {
    const PuzzleCase& c = GetParam();
    const Play run = play(c.scripts("arrest_wrong"));
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"HelloWorld", "LevelScene", c.scene(),
                                                      c.puzzle(), c.scene()}));
    EXPECT_EQ(run.countStarting("store set"), 1u) << "the seed only";
    // Each build of the case calls the ad bridge, the restart included.
    for (double built : run.times("scene " + c.scene())) {
        EXPECT_AT(run.next(c.adCall, built), built);
    }
    const Dump& fresh = run.dump(8);
    EXPECT_EQ(labelAt(fresh, "(204,28)"), "0");
    EXPECT_EQ(labelAt(fresh, "(204,74)"), "00:00");
    expectAt(first(showing(fresh, c.prefix() + "_object_01.png")), c.firstObject);
}

TEST_P(PuzzleCasePlay, TheThirdClueHandsOverToThePuzzleHalfASecondLater) {
    const PuzzleCase& c = GetParam();
    const Play run = play(c.scripts("arrest_right"));
    ASSERT_EQ(run.code, 0) << run.errors;
    const std::vector<double> clues = run.times("effect \"ClueSound.wav\"");
    ASSERT_EQ(clues.size(), 3u);
    EXPECT_AT(run.next(kClick, clues[2]), clues[2] + 0.5);
    EXPECT_AT(run.next("scene " + c.puzzle()), clues[2] + 0.5);
    // In the half second the search scene stands as it was: no popup, the HUD on.
    const Dump& waiting = run.dump(1);
    EXPECT_TRUE(showing(waiting, "mission_complete_" + c.prefix() + "_clue_03.png").empty());
    EXPECT_EQ(attr(first(showing(waiting, "setting_btn.png")), "enabled"), "1");
    EXPECT_EQ(labelAt(waiting, "(204,28)"), "180");
}

TEST_P(PuzzleCasePlay, ThePiecesSnapOntoTheirTargetsAndTheCaseEndsInTheArrest) {
    const PuzzleCase& c = GetParam();
    const Play run = play(c.scripts("arrest_right"));
    ASSERT_EQ(run.code, 0) << run.errors;
    const Dump& built = run.dump(2);
    expectAt(first(showing(built,
                           c.prefix() + (c.n == 2 ? "_puzzle_storke.png" : "_puzzle_stroke.png"))),
             c.outline);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(c.piece(k));
        const size_t i = static_cast<size_t>(k - 1);
        expectAt(first(showing(built, c.piece(k))), c.starts[i]);
        EXPECT_EQ(attr(first(showing(built, c.piece(k))), "z"), "60");
        expectAt(first(showing(run.dump(4), c.piece(k))), c.targets[i]);
    }
    const std::string probe = first(showing(run.dump(3), c.piece(c.probePiece)));
    expectAt(probe, c.starts[static_cast<size_t>(c.probePiece - 1)]);
    EXPECT_EQ(attr(probe, "z"), "65");
    for (const std::string& marker : showing(built, "dot.png")) {
        EXPECT_EQ(attr(marker, "opacity"), "0");
    }

    // Seven snaps, then the completion within 0.4 s of the last, once.
    ASSERT_EQ(run.count(kDone), 1u);
    const double done = run.next(kDone);
    std::vector<double> snaps;
    for (double click : run.times(kClick)) {
        if (click > run.next("scene " + c.puzzle()) && click < done) snaps.push_back(click);
    }
    ASSERT_EQ(snaps.size(), 7u);
    EXPECT_LE(done - snaps.back(), 0.4 + kTick);
    const Dump& complete = run.dump(5);
    expectAt(first(showing(complete, c.completed)), c.outline);
    EXPECT_EQ(attr(first(showing(complete, c.completed)), "z"), "65");
    expectAt(first(showing(complete, "Level01_puzzel_right.png")), {513.945557, 295.072845});

    // The popup 2.0 s later, over a hidden board.
    EXPECT_AT(run.next(kClick, done), done + 2.0);
    const Dump& popup = run.dump(6);
    expectAt(first(showing(popup, "mission_complete_" + c.prefix() + "_clue_03.png")), {282, 314});
    for (const std::string& hidden :
         {std::string(c.completed), std::string("Level01_puzzel_right.png"), c.piece(1), c.piece(7),
          std::string("Puzzle.png")}) {
        EXPECT_EQ(attr(first(showing(popup, hidden)), "scale"), "(0,0)") << hidden;
    }

    const Dump& arrest = run.dump(7);
    expectAt(first(showing(arrest, c.thirdCards.first)), {171, 311});
    expectAt(showing(arrest, c.thirdCards.second).back(), {563, 311});
    expectAt(first(showing(arrest, c.prefix() + "_suspect_1.png")), {334, 414});
    expectAt(first(showing(arrest, "suspect_arrest_Arrest_btn.png")), {314, 210});
    expectAt(first(showing(run.dump(8), "suspect_arrest_guilty.png")), c.stamp);
    // Taps on the finished board and the arrest screen cost nothing and do nothing.
    EXPECT_EQ(run.count("effect \"Wrong_tap.wav\""), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PuzzleCasePlay, ::testing::Values(kCase2, kCase3),
                         enginetest::ByWhat{});

TEST_F(SimRuns, AFreshStorePlaysCasesOneTwoAndThreeInOrder) {
    const Play run =
        play({"case1_open.sim", "case1_search.sim", "case1_arrest_right.sim", "case2_select.sim",
              "case2_search.sim", "case2_puzzle.sim", "case2_arrest_right.sim", "case3_select.sim",
              "case3_search.sim", "case3_puzzle.sim", "case3_arrest_right.sim"});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"HelloWorld", "LevelScene", "LevelScene1", "LevelScene",
                                        "LevelScene2", "Puzzle2", "LevelScene", "LevelScene3",
                                        "Puzzle3", "LevelScene"}));
    for (const char* line :
         {"store set Unlock_2 1002", "store set Unlock_3 1003", "store set Unlock_4 1004"}) {
        EXPECT_EQ(run.count(line), 1u) << line;
    }
    const std::vector<std::string> locks = showing(run.dumps.back(), "lock.png");
    ASSERT_GE(locks.size(), 4u);
    for (size_t open : {0u, 1u, 2u})
        EXPECT_EQ(attr(locks[open], "opacity"), "0") << open;
    EXPECT_NE(attr(locks[3], "opacity"), "0");
}

// ---- the rules of the puzzle on rows made for the test ----

constexpr float kPieceSide = 100;
constexpr const char* kPieceHead = "probe_part_0";

// Four pieces: 1 and 2 overlap at their starts, piece 3 starts on piece 1's target, piece 4
// lies apart with its target far from everything.
casebook::PuzzleLayout pickRow() {
    casebook::PuzzleLayout row;
    row.pieceCount = 4;
    row.pieceFormat = {kPieceHead, ".png"};
    row.outlineFile = "outline.png";
    row.completedFile = "completed.png";
    row.outlinePosition = {512, 384};
    row.startPositions = {{300, 200}, {340, 200}, {700, 500}, {150, 150}};
    row.targetPositions = {{700, 500}, {700, 300}, {150, 600}, {850, 150}};
    return row;
}

// N pieces in rows of seven, none overlapping, each target 350 units above its start.
casebook::PuzzleLayout gridRow(int n) {
    casebook::PuzzleLayout row = pickRow();
    row.pieceCount = n;
    row.startPositions.clear();
    row.targetPositions.clear();
    for (int k = 0; k < n; ++k) {
        const float x = 100.0f + 120.0f * static_cast<float>(k % 7);
        const float y = 100.0f + 120.0f * static_cast<float>(k / 7);
        row.startPositions.push_back({x, y});
        row.targetPositions.push_back({x, y + 350.0f});
    }
    return row;
}

enum class Phase { Down, Move, Up, Cancel };

struct Touch {
    Phase phase;
    int finger;
    eng::Vec2 at;
};

Touch down(float x, float y, int finger = 0) {
    return {Phase::Down, finger, {x, y}};
}
Touch move(float x, float y, int finger = 0) {
    return {Phase::Move, finger, {x, y}};
}
Touch up(float x, float y, int finger = 0) {
    return {Phase::Up, finger, {x, y}};
}
Touch cancel(int finger = 0) {
    return {Phase::Cancel, finger, {0, 0}};
}

class PuzzleRules : public enginetest::EngineTest {
protected:
    void build(casebook::PuzzleLayout row) {
        case_.caseNumber = 9;
        case_.ending = std::move(row);
        row_ = *case_.puzzle();
        const fs::path dir = engine().assetDir();
        enginetest::writePng(dir / "dot.png", 40, 40);
        enginetest::writeFile(dir / "Correct_tap.wav", "RIFF");
        for (int k = 1; k <= row_.pieceCount; ++k) {
            enginetest::writePng(dir / row_.pieceFormat(k), static_cast<uint32_t>(kPieceSide),
                                 static_cast<uint32_t>(kPieceSide));
        }
        auto scene = std::make_unique<eng::Scene>();
        puzzle_ = scene->addChild(std::make_unique<PuzzleScene>(case_));
        ASSERT_TRUE(puzzle_->init());
        engine().director().runWithScene(std::move(scene));
        engine().advance(0.1);
    }

    void send(const Touch& t) {
        const eng::Vec2 pixel = engine().view().glToFrame(t.at);
        eng::Director& director = engine().director();
        switch (t.phase) {
            case Phase::Down:
                director.touchBegan(t.finger, pixel);
                break;
            case Phase::Move:
                director.touchMoved(t.finger, pixel);
                break;
            case Phase::Up:
                director.touchEnded(t.finger, pixel);
                break;
            case Phase::Cancel:
                director.touchCancelled(t.finger, last_[static_cast<size_t>(t.finger)]);
                break;
        }
        if (t.phase != Phase::Cancel) last_[static_cast<size_t>(t.finger)] = pixel;
    }
    void send(std::initializer_list<Touch> touches) {
        for (const Touch& t : touches)
            send(t);
    }

    // Drags piece k from its start straight onto its target in one move.
    void snap(int k) {
        const eng::Vec2 start = row_.startPositions[static_cast<size_t>(k - 1)];
        const eng::Vec2 target = row_.targetPositions[static_cast<size_t>(k - 1)];
        send({down(start.x, start.y), move(target.x, target.y), up(target.x, target.y)});
    }

    const eng::Node& node(std::string_view picture) {
        for (const auto& child : puzzle_->children()) {
            if (child->pictureName() == picture) return *child;
        }
        ADD_FAILURE() << "no node shows " << picture;
        static const eng::Node none;
        return none;
    }
    const eng::Node& piece(int k) { return node(row_.pieceFormat(k)); }
    size_t shown(std::string_view picture) {
        return static_cast<size_t>(
            std::count_if(puzzle_->children().begin(), puzzle_->children().end(),
                          [&](const auto& child) { return child->pictureName() == picture; }));
    }
    size_t traced(std::string_view line) {
        return static_cast<size_t>(
            std::count(engine().trace.begin(), engine().trace.end(), std::string(line)));
    }

    casebook::CaseLayout case_;
    casebook::PuzzleLayout row_;
    PuzzleScene* puzzle_ = nullptr;
    std::array<eng::Vec2, 2> last_{};
};

struct PickCase {
    const char* what;
    std::vector<Touch> touches;
    // Where pieces 1 to 4 end, and their z.
    std::vector<eng::Vec2> at;
    std::vector<int> z;
};

class PuzzlePicks : public PuzzleRules, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PuzzlePicks, FollowTheFingerAndTheRules) {
    build(pickRow());
    for (const Touch& t : GetParam().touches)
        send(t);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        const size_t i = static_cast<size_t>(k - 1);
        EXPECT_EQ(piece(k).position(), GetParam().at[i]);
        EXPECT_EQ(piece(k).localZOrder(), GetParam().z[i]);
    }
}

const eng::Vec2 kStart1{300, 200}, kStart2{340, 200}, kStart3{700, 500}, kStart4{150, 150};

INSTANTIATE_TEST_SUITE_P(
    Touches, PuzzlePicks,
    ::testing::Values(
        // Piece 2 is drawn in front, piece 1 is taken.
        PickCase{"lowest_numbered_of_two_under_the_finger",
                 {down(320, 200), move(500, 400)},
                 {{500, 400}, kStart2, kStart3, kStart4},
                 {65, 60, 60, 60}},
        PickCase{"free_piece_taken_through_a_placed_one",
                 {down(300, 200), move(700, 500), up(700, 500), down(700, 500), move(500, 650)},
                 {{700, 500}, kStart2, {500, 650}, kStart4},
                 {65, 60, 65, 60}},
        PickCase{"placed_piece_never_moves_again",
                 {down(150, 150), move(850, 150), move(600, 600), up(600, 600), down(850, 150),
                  move(400, 650), up(400, 650)},
                 {kStart1, kStart2, kStart3, {850, 150}},
                 {60, 60, 60, 65}},
        PickCase{"let_go_before_the_snap_goes_back_to_its_start",
                 {down(150, 150), move(600, 150), up(600, 150)},
                 {kStart1, kStart2, kStart3, kStart4},
                 {60, 60, 60, 65}},
        PickCase{"let_go_over_another_target_goes_back",
                 {down(150, 150), move(700, 300), up(700, 300)},
                 {kStart1, kStart2, kStart3, kStart4},
                 {60, 60, 60, 65}},
        PickCase{"tap_without_a_move_neither_moves_nor_raises",
                 {down(150, 150), up(150, 150)},
                 {kStart1, kStart2, kStart3, kStart4},
                 {60, 60, 60, 60}},
        PickCase{"second_finger_on_a_free_piece_takes_over",
                 {down(150, 150), move(500, 100), down(300, 200, 1), move(400, 650, 1),
                  move(450, 600), up(450, 600)},
                 {kStart1, kStart2, kStart3, {500, 100}},
                 {65, 60, 60, 65}},
        PickCase{"second_finger_on_nothing_drags_the_held_piece",
                 {down(150, 150), move(500, 100), down(900, 700, 1), move(600, 650, 1)},
                 {kStart1, kStart2, kStart3, {600, 650}},
                 {60, 60, 60, 65}},
        PickCase{"second_finger_ending_sends_the_held_piece_back",
                 {down(150, 150), move(500, 100), down(900, 700, 1), up(900, 700, 1)},
                 {kStart1, kStart2, kStart3, kStart4},
                 {60, 60, 60, 65}},
        PickCase{"cancelled_touch_keeps_the_selection",
                 {down(150, 150), move(500, 100), cancel(), down(900, 700), move(600, 650)},
                 {kStart1, kStart2, kStart3, {600, 650}},
                 {60, 60, 60, 65}},
        PickCase{"cancelled_piece_stays_where_it_was",
                 {down(150, 150), move(500, 100), cancel()},
                 {kStart1, kStart2, kStart3, {500, 100}},
                 {60, 60, 60, 65}},
        PickCase{"after_a_cancel_a_free_piece_under_the_finger_is_taken",
                 {down(150, 150), move(500, 100), cancel(), down(300, 200), move(400, 650),
                  up(400, 650)},
                 {kStart1, kStart2, kStart3, {500, 100}},
                 {65, 60, 60, 65}}),
    enginetest::ByWhat{});

struct ToleranceCase {
    const char* what;
    float dx;
    float dy;
    bool snaps;
};

class PuzzleSnapTolerance : public PuzzleRules,
                            public ::testing::WithParamInterface<ToleranceCase> {};

// Piece 4's target is (850, 150); the markers are 40 units square.
TEST_P(PuzzleSnapTolerance, IsTheMarkersSize) {
    build(pickRow());
    const eng::Vec2 finger{850 + GetParam().dx, 150 + GetParam().dy};
    send({down(150, 150), move(finger.x, finger.y)});
    EXPECT_EQ(piece(4).position(), (GetParam().snaps ? eng::Vec2{850, 150} : finger));
    EXPECT_EQ(traced("effect \"Button Tap.wav\""), GetParam().snaps ? 1u : 0u);
    send(up(finger.x, finger.y));
    EXPECT_EQ(piece(4).position(), (GetParam().snaps ? eng::Vec2{850, 150} : kStart4));
}

INSTANTIATE_TEST_SUITE_P(Offsets, PuzzleSnapTolerance,
                         ::testing::Values(ToleranceCase{"on_target", 0, 0, true},
                                           ToleranceCase{"edge_right", 40, 0, true},
                                           ToleranceCase{"past_right", 40.5f, 0, false},
                                           ToleranceCase{"edge_below", 0, -40, true},
                                           ToleranceCase{"past_below", 0, -41, false},
                                           ToleranceCase{"corner", -40, 40, true},
                                           ToleranceCase{"past_corner", 40, 41, false}),
                         enginetest::ByWhat{});

struct CompletionCase {
    const char* what;
    int pieces;
    // Seconds between the last two snaps; 0 puts them in one frame, with two fingers.
    double gap;
};

class PuzzleCompletion : public PuzzleRules,
                         public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(PuzzleCompletion, RunsExactlyOnceHoweverCloseTheLastSnapsCome) {
    const int n = GetParam().pieces;
    build(gridRow(n));
    EXPECT_EQ(piece(n).pictureName(), kPieceHead + std::to_string(n) + ".png");
    for (int k = 1; k <= n - 2; ++k)
        snap(k);
    engine().advance(0.5);
    snap(n - 1);
    if (GetParam().gap == 0) {
        const eng::Vec2 start = row_.startPositions[static_cast<size_t>(n - 1)];
        const eng::Vec2 target = row_.targetPositions[static_cast<size_t>(n - 1)];
        send({down(start.x, start.y, 1), move(target.x, target.y, 1), up(target.x, target.y, 1)});
    } else {
        engine().advance(GetParam().gap);
        EXPECT_EQ(shown("completed.png"), 0u);
        snap(n);
    }
    engine().advance(0.4 + 1.0 / 60);
    EXPECT_EQ(shown("completed.png"), 1u);
    EXPECT_EQ(shown("Level01_puzzel_right.png"), 1u);
    engine().advance(2.0);
    EXPECT_EQ(shown("mission_complete_L9_clue_03.png"), 1u);
    engine().advance(3.0);
    EXPECT_EQ(traced("effect \"Correct_tap.wav\""), 1u);
    EXPECT_EQ(shown("completed.png"), 1u);
    EXPECT_EQ(shown("mission_complete_L9_clue_03.png"), 1u);
    // The popup hides the board: four board pictures, the completed picture, the drag marker,
    // the check mark and every piece.
    EXPECT_EQ(node("completed.png").scaleX(), 0.0f);
    for (int k = 1; k <= n; ++k)
        EXPECT_EQ(piece(k).scaleX(), 0.0f) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, PuzzleCompletion,
    ::testing::Values(CompletionCase{"same_frame", 4, 0}, CompletionCase{"gap_0_2", 4, 0.2},
                      CompletionCase{"gap_0_35", 4, 0.35}, CompletionCase{"gap_0_4", 4, 0.4},
                      CompletionCase{"gap_0_41", 4, 0.41}, CompletionCase{"gap_1", 4, 1.0},
                      CompletionCase{"fourteen_pieces", 14, 0.1}),
    enginetest::ByWhat{});

TEST_F(PuzzleRules, NoCompletionWhileAPieceIsFree) {
    build(gridRow(4));
    for (int k = 1; k <= 3; ++k)
        snap(k);
    engine().advance(3.0);
    EXPECT_EQ(shown("completed.png"), 0u);
    EXPECT_EQ(traced("effect \"Correct_tap.wav\""), 0u);
}

// The scene reads a start and a target for every piece up to the count.
TEST(PuzzleRows, HaveAStartAndATargetForEveryPiece) {
    for (int n : {2, 3}) {
        SCOPED_TRACE("case " + std::to_string(n));
        const casebook::PuzzleLayout* row = casebook::caseRow(n)->puzzle();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->startPositions.size(), static_cast<size_t>(row->pieceCount));
        EXPECT_EQ(row->targetPositions.size(), static_cast<size_t>(row->pieceCount));
    }
}

}  // namespace
