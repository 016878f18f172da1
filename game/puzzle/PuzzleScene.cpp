/*
 * Plays a picture puzzle by dragging and snapping, then leads into the arrest. The touch handlers
 * share selectedPiece, the number of the piece held or 0 for none, and mark snapped pieces in
 * placed. A snap schedules a completion check; once that check finds all pieces placed, it shows
 * the completed picture and schedules the clue popup, whose button starts the arrest sequence. The
 * arrest in turn reaches back into this scene for the nodes to hide and for a restart.
 */
#include "game/puzzle/PuzzleScene.hpp"

#include <algorithm>
#include <string>

#include "game/common/modal_dialog.hpp"
#include "game/common/navigation.hpp"
#include "game/common/sound.hpp"

using casebook::designPoint;

namespace {

// Drawing order, low to high: the board at 50, resting pieces at 60, the dragged piece and the
// completed picture at 65, the check mark at 66.
constexpr int kBoardZ = 50;
constexpr int kPieceZ = 60;
constexpr int kHeldZ = 65;
constexpr int kMarkerZ = 2;
constexpr int kCheckZ = 66;
constexpr float kCheckDelay = 0.4f;
constexpr float kClueDelay = 2.0f;
// In this scene the drag marker rests at this design point, off the board.
constexpr eng::Vec2 kParking{10000.0f, 10000.0f};
constexpr const char* kMarker = "dot.png";

}  // namespace

// puzzle_ is bound once, for the scene's whole life, so the row has to carry puzzle data.
PuzzleScene::PuzzleScene(const casebook::CaseLayout& row)
    : row_(row),
      puzzle_(*row.puzzle()),
      name_(casebook::puzzleSceneName(row.caseNumber)),
      pictures_(row) {
    arrest_.emplace(*this, row_);
}

bool PuzzleScene::init() {
    if (!Layer::init()) return false;
    const int n = puzzle_.pieceCount;

    // Pieces count from 1, which leaves 0 free to mean that nothing is held.
    placed.assign(static_cast<size_t>(n), false);
    selectedPiece = 0;

    listenToTouches();
    takeBoardScale();

    puzzleBackdrop = place(casebook::kDialogBackdrop, {512, 384}, kBoardZ);
    puzzleFrame = place("L2_puzzle_frame.png", {512, 367}, kBoardZ);
    puzzleTitle = place("Puzzle.png", {512, 628}, kBoardZ);
    puzzleOutline = place(puzzle_.outlineFile, puzzle_.outlinePosition, kBoardZ);

    // Invisible, and used only for its bounding box: it stands for the finger in the snap test.
    dragMarker = place(kMarker, kParking, 0);
    dragMarker->setOpacity(0);

    pieces.assign(static_cast<size_t>(n), nullptr);
    for (int k = 1; k <= n; ++k) {
        pieces[slot(k)] = addChild(eng::Sprite::create(puzzle_.pieceFormat(k)), kPieceZ);
        pieces[slot(k)]->setScale(scaleX, scaleY);
    }
    for (int k = 1; k <= n; ++k) {
        // Lists are indexed without a bounds check, so both position lists need at least
        // pieceCount entries.
        const eng::Vec2 start = puzzle_.startPositions[slot(k)];
        pieces[slot(k)]->setPosition(designPoint(start.x, start.y));
    }

    targetMarkers.assign(static_cast<size_t>(n), nullptr);
    for (int k = 1; k <= n; ++k) {
        targetMarkers[slot(k)] = addChild(eng::Sprite::create(kMarker), kMarkerZ);
        targetMarkers[slot(k)]->setScale(scaleX, scaleY);
        targetMarkers[slot(k)]->setOpacity(0);
    }
    for (int k = 1; k <= n; ++k) {
        const eng::Vec2 target = puzzle_.targetPositions[slot(k)];
        targetMarkers[slot(k)]->setPosition(designPoint(target.x, target.y));
    }
    return true;
}

// True for an empty list too, but the check that asks is scheduled only by a snap.
bool PuzzleScene::allPlaced() const {
    return std::all_of(placed.begin(), placed.end(), [](bool p) { return p; });
}

// ---- drag and snap ----

// Touches are not told apart: any touch that begins may take a piece, and the moves and the end
// of any touch act on the piece held.
bool PuzzleScene::onTouchBegan(eng::Touch& touch) {
    Screen::onTouchBegan(touch);
    for (int k = 1; k <= puzzle_.pieceCount; ++k) {
        // When pieces overlap, the lowest-numbered unplaced one under the finger is taken. Snapped
        // pieces are skipped, so they can't be dragged off their targets.
        if (!placed[slot(k)] && casebook::hits(piece(k), touchPoint)) {
            selectedPiece = k;
            break;
        }
    }
    return true;
}

void PuzzleScene::onTouchMoved(eng::Touch& touch) {
    Screen::onTouchMoved(touch);
    if (selectedPiece == 0) return;
    const int k = selectedPiece;
    reorderChild(piece(k), kHeldZ);
    dragMarker->setPosition(touchPoint);
    piece(k)->setPosition(touchPoint);
    // Both boxes belong to the same dot picture, so the snapping distance follows from the size of
    // the dot and not of the piece.
    if (!dragMarker->boundingBox().intersectsRect(targetMarkers[slot(k)]->boundingBox())) return;

    const eng::Vec2 target = puzzle_.targetPositions[slot(k)];
    piece(k)->setPosition(designPoint(target.x, target.y));
    // A check already pending stays the only one.
    scheduleOnce(&PuzzleScene::PuzzleCompleted, kCheckDelay);
    // Letting go here makes the rest of the touch harmless: without it, onTouchEnded would send
    // the snapped piece back to its start.
    selectedPiece = 0;
    placed[slot(k)] = true;
    clickedSound();
}

void PuzzleScene::onTouchEnded(eng::Touch& touch) {
    Screen::onTouchEnded(touch);
    if (selectedPiece == 0) return;
    const int k = selectedPiece;
    selectedPiece = 0;
    dragMarker->setPosition(designPoint(kParking.x, kParking.y));
    const eng::Vec2 start = puzzle_.startPositions[slot(k)];
    piece(k)->setPosition(designPoint(start.x, start.y));
}

// Snaps at 0.0 s and 0.3 s share the check that runs at 0.4 s, and it counts both pieces.
void PuzzleScene::PuzzleCompleted(float) {
    if (completed_ || !allPlaced()) return;
    completed_ = true;
    casebook::playEffect("Correct_tap.wav");
    completedPicture = place(puzzle_.completedFile, puzzle_.outlinePosition, kHeldZ);
    checkMark = place("Level01_puzzel_right.png", {513.945557f, 295.072845f}, kCheckZ);
    scheduleOnce(&PuzzleScene::Clue3Complt, kClueDelay);
}

// ---- the third clue and the arrest ----

void PuzzleScene::Clue3Complt(float) {
    clickedSound();
    // The completed picture and the check mark exist only after PuzzleCompleted, so this must run
    // after it. Scaling to zero hides the nodes but leaves them in the scene, with their pointers
    // still valid.
    for (eng::Node* node : {puzzleBackdrop, puzzleFrame, puzzleTitle, puzzleOutline,
                            completedPicture, dragMarker, checkMark}) {
        node->setScale(0.0f);
    }
    for (eng::Sprite* p : pieces)
        p->setScale(0.0f);

    cluePopup = casebook::CluePopup::open(*this, pictures_.cluePopup(3),
                                          [this](eng::Node* sender) { SuspectArrest(sender); });
    casebook::pauseDirector();
    casebook::pauseListenerOf(*this);
}

void PuzzleScene::SuspectArrest(eng::Node* sender) {
    arrest_->SuspectArrest(sender);
}

// The board was already scaled away when the popup opened, which leaves only the popup's nodes to
// hide.
std::vector<eng::Node*> PuzzleScene::nodesHiddenByArrest() {
    return cluePopup.nodes();
}

void PuzzleScene::Restart(eng::Node*) {
    restartCase();
}

void PuzzleScene::restartCase() {
    clickedSound();
    // Undoes the listener pause made when the clue popup opened.
    casebook::resumeListenerOf(*this);
    casebook::openCase(row_.caseNumber);
}
