// The rules of the puzzle scene on rows made for the test: which piece a touch takes, where it
// goes, when it snaps, and when the puzzle completes.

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
#include "game/common/board.hpp"
#include "game/common/case_layout.hpp"
#include "game/puzzle/PuzzleScene.hpp"
#include "support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

using enginetest::PrintTo;

// ---- the rules of the puzzle on rows made for the test ----

constexpr float kPieceSide = 100;
// The zero belongs to the head and pads nothing: the number is appended as it is, so piece 4 is
// probe_part_04.png and piece 14 is probe_part_014.png.
constexpr const char* kPieceHead = "probe_part_0";

// Four pieces: 1 and 2 overlap at their starts, piece 3 starts on piece 1's target, piece 4
// lies apart with its target far from everything.
casebook::PuzzleLayout pickRow() {
    // With sides of 100, piece 1 covers x 250 to 350 and piece 2 covers 290 to 390, so a touch at
    // x 320 lies on both. Both position lists need pieceCount entries, because snap() indexes them
    // by piece number less one, unchecked.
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
    // Steps of 120 leave 20 units between pieces 100 wide. Integer division picks the row: k = 7
    // gives x = 100, y = 220. With 14 pieces the starts reach up to y = 270 and the targets begin
    // at y = 400, so a placed piece covers no start.
    for (int k = 0; k < n; ++k) {
        const float x = 100.0f + 120.0f * static_cast<float>(k % 7);
        const float y = 100.0f + 120.0f * static_cast<float>(k / 7);
        row.startPositions.push_back({x, y});
        row.targetPositions.push_back({x, y + 350.0f});
    }
    return row;
}

using eng::TouchPhase;

// The point is in the scene's GL space; PuzzleRules::send() turns it into a frame pixel. The
// finger must be 0 or 1, since it indexes the two entries of last_.
struct Touch {
    TouchPhase phase;
    int finger;
    eng::Vec2 at;
};

Touch down(float x, float y, int finger = 0) {
    return {TouchPhase::Began, finger, {x, y}};
}
Touch move(float x, float y, int finger = 0) {
    return {TouchPhase::Moved, finger, {x, y}};
}
Touch up(float x, float y, int finger = 0) {
    return {TouchPhase::Ended, finger, {x, y}};
}
// The point is a filler: send() takes the finger's last pixel for a cancel and does not read this
// one.
Touch cancel(int finger = 0) {
    return {TouchPhase::Cancelled, finger, {0, 0}};
}

// build() has to run first in a test, since puzzle_ is null until then. Sending touches does not
// advance the clock, so several drags can fall into one moment, and a test decides with advance()
// or step() when time passes.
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
        // The scene owns the puzzle and the director takes over the scene, so puzzle_ is a
        // borrowed pointer, good for as long as the director keeps that scene.
        puzzle_ = scene->addChild(std::make_unique<PuzzleScene>(case_));
        ASSERT_TRUE(puzzle_->init());
        engine().director().runWithScene(std::move(scene));
        engine().advance(0.1);
    }

    void send(const Touch& t) {
        // A cancel comes where the finger was last.
        const bool cancel = t.phase == TouchPhase::Cancelled;
        const size_t finger = static_cast<size_t>(t.finger);
        const eng::Vec2 pixel = cancel ? last_[finger] : engine().view().glToFrame(t.at);
        engine().runtime().touch(t.finger, t.phase, pixel);
        last_[finger] = pixel;
    }
    void send(std::initializer_list<Touch> touches) {
        for (const Touch& t : touches)
            send(t);
    }

    // Drags piece k from its start straight onto its target in one move.
    void snap(int k) {
        // Pieces are numbered from 1, the lists from 0. The layout's numbers serve directly as GL
        // points, which fits a frame of the board's 1024 by 768 shape; PuzzleSnapTolerance, which
        // also uses a wide frame, goes through designPoint() instead.
        const eng::Vec2 start = row_.startPositions[static_cast<size_t>(k - 1)];
        const eng::Vec2 target = row_.targetPositions[static_cast<size_t>(k - 1)];
        send({down(start.x, start.y), move(target.x, target.y), up(target.x, target.y)});
    }

    // Looks at direct children and returns the first match. Without one it records a failure that
    // does not stop the test and returns a static empty node, so the reference stays valid and the
    // caller's checks still run.
    const eng::Node& node(std::string_view picture) {
        for (const auto& child : puzzle_->children()) {
            if (child->pictureName() == picture) return *child;
        }
        ADD_FAILURE() << "no node shows " << picture;
        static const eng::Node none;
        return none;
    }
    const eng::Node& piece(int k) { return node(row_.pieceFormat(k)); }
    // Counts nodes whether or not they can be seen: a picture hidden by a scale of 0 still counts,
    // as completed.png does once the popup is up.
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
    // A piece rests at 60 and goes to 65 with its first move. It keeps 65 after it snaps, goes
    // back or is cancelled, so the number tells which pieces were dragged at some time.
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

// These repeat the starts in pickRow(); a change there has to be made here as well.
const eng::Vec2 kStart1{300, 200}, kStart2{340, 200}, kStart3{700, 500}, kStart4{150, 150};

// Both fingers share one held piece. In second_finger_on_a_free_piece_takes_over finger 1 takes
// piece 1, piece 4 stays at (500, 100), and finger 0's later move drags piece 1 to (450, 600),
// from where the release sends it back. A dragged piece puts its centre on the finger: piece 1,
// taken at (320, 200) and moved to (500, 400), stands at (500, 400), without the 20 units of the
// grip. In free_piece_taken_through_a_placed_one piece 1 lies on (700, 500), and the next touch
// there passes over it to piece 3.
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
    eng::Size frame = {1024, 768};
};

class PuzzleSnapTolerance : public PuzzleRules,
                            public ::testing::WithParamInterface<ToleranceCase> {
protected:
    eng::Size frameSize() const override { return GetParam().frame; }
};

// Piece 4's target is (850, 150); the markers are 40 design units square on any frame, the drag
// marker stretched with the board as the targets are.
TEST_P(PuzzleSnapTolerance, IsTheMarkersSize) {
    build(pickRow());
    const eng::Vec2 start = casebook::designPoint(kStart4.x, kStart4.y);
    const eng::Vec2 target = casebook::designPoint(850, 150);
    // The offset is added before the conversion, so 40 design units remain the edge where the
    // board is stretched.
    const eng::Vec2 finger = casebook::designPoint(850 + GetParam().dx, 150 + GetParam().dy);
    // No release is sent yet: the checks that follow see the piece in mid drag, which shows that
    // the snap and its sound come with the move.
    send({down(start.x, start.y), move(finger.x, finger.y)});
    EXPECT_EQ(piece(4).position(), (GetParam().snaps ? target : finger));
    EXPECT_EQ(traced("effect \"Button Tap.wav\""), GetParam().snaps ? 1u : 0u);
    send(up(finger.x, finger.y));
    EXPECT_EQ(piece(4).position(), (GetParam().snaps ? target : start));
}

const eng::Size kWide{1920, 1080};

// Two squares of 40 touch while their centres are at most 20 + 20 = 40 apart on an axis, so 40
// snaps and 40.5 does not. The axes count separately: the corner (-40, 40) is about 56.6 from the
// target and still snaps, which a round tolerance of 40 would refuse.
INSTANTIATE_TEST_SUITE_P(Offsets, PuzzleSnapTolerance,
                         ::testing::Values(ToleranceCase{"on_target", 0, 0, true},
                                           ToleranceCase{"edge_right", 40, 0, true},
                                           ToleranceCase{"past_right", 40.5f, 0, false},
                                           ToleranceCase{"edge_below", 0, -40, true},
                                           ToleranceCase{"past_below", 0, -41, false},
                                           ToleranceCase{"corner", -40, 40, true},
                                           ToleranceCase{"past_corner", 40, 41, false},
                                           ToleranceCase{"wide_edge_left", -40, 0, true, kWide},
                                           ToleranceCase{"wide_past_left", -40.5f, 0, false, kWide},
                                           ToleranceCase{"wide_corner", 40, -40, true, kWide}),
                         enginetest::ByWhat{});

struct CompletionCase {
    const char* what;
    // At least 2, since the last two pieces are snapped apart from the others.
    int pieces;
    // Seconds between the last two snaps; 0 puts them in one frame, with two fingers.
    double gap;
    // When the completed picture shows, seconds after the last snap: 0.4 after the first snap
    // whose check is still pending then, so a later snap never puts it off.
    double shownAfter;
};

class PuzzleCompletion : public PuzzleRules,
                         public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(PuzzleCompletion, RunsExactlyOnceHoweverCloseTheLastSnapsCome) {
    const int n = GetParam().pieces;
    build(gridRow(n));
    EXPECT_EQ(piece(n).pictureName(), kPieceHead + std::to_string(n) + ".png");
    for (int k = 1; k <= n - 2; ++k)
        snap(k);
    // Longer than the 0.4 s until a snap's check, so the checks of the earlier snaps run with
    // pieces still free, and the timing below depends on the last two snaps alone.
    engine().advance(0.5);
    snap(n - 1);
    // Finger 1 drags the last piece with no frame stepped in between, so both snaps have the same
    // time.
    if (GetParam().gap == 0) {
        const eng::Vec2 start = row_.startPositions[static_cast<size_t>(n - 1)];
        const eng::Vec2 target = row_.targetPositions[static_cast<size_t>(n - 1)];
        send({down(start.x, start.y, 1), move(target.x, target.y, 1), up(target.x, target.y, 1)});
    } else {
        engine().advance(GetParam().gap);
        EXPECT_EQ(shown("completed.png"), 0u);
        snap(n);
    }
    const eng::Micros lastSnap = engine().now();
    // 40 frames of 1/60 s are about 0.67 s, enough for the longest wait of 0.4 s. The loop ends on
    // the frame that brings the picture, so now() gives its moment.
    for (int frame = 0; frame < 40 && shown("completed.png") == 0; ++frame)
        engine().step(1.0 / 60);
    ASSERT_EQ(shown("completed.png"), 1u);
    // The clock counts microseconds. The picture can appear only on a frame, hence one frame of
    // slack, plus 1 ms for rounding.
    EXPECT_NEAR(static_cast<double>(engine().now() - lastSnap) / 1e6, GetParam().shownAfter,
                1.0 / 60 + 1e-3);
    EXPECT_EQ(shown("Level01_puzzel_right.png"), 1u);
    engine().advance(2.0);
    EXPECT_EQ(shown("mission_complete_L9_clue_03.png"), 1u);
    // Leaves time for a second completion to show itself as another sound or another picture.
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

// In gap_0_35 the check of the first of the two snaps is due at 0.4 and the last piece snaps at
// 0.35, so the picture comes 0.05 later. In gap_0_41 that check has already run with a piece free,
// so the last snap's own check brings the picture, 0.4 later.
INSTANTIATE_TEST_SUITE_P(Gaps, PuzzleCompletion,
                         ::testing::Values(CompletionCase{"same_frame", 4, 0, 0.4},
                                           CompletionCase{"gap_0_2", 4, 0.2, 0.2},
                                           CompletionCase{"gap_0_35", 4, 0.35, 0.05},
                                           CompletionCase{"gap_0_4", 4, 0.4, 0.4},
                                           CompletionCase{"gap_0_41", 4, 0.41, 0.4},
                                           CompletionCase{"gap_1", 4, 1.0, 0.4},
                                           CompletionCase{"fourteen_pieces", 14, 0.1, 0.3}),
                         enginetest::ByWhat{});

TEST_F(PuzzleRules, NoCompletionWhileAPieceIsFree) {
    build(gridRow(4));
    for (int k = 1; k <= 3; ++k)
        snap(k);
    engine().advance(3.0);
    EXPECT_EQ(shown("completed.png"), 0u);
    EXPECT_EQ(traced("effect \"Correct_tap.wav\""), 0u);
}

}  // namespace
