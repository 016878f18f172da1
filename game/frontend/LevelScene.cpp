/*
 * Shows the cases as a pager with one case on show and the others parked to its left or right.
 * init() places a thumbnail and title for each case, and a lock from case 2 on, then reads the
 * stored keys and hides the locks of open cases. A touch runs through the arrows, the back button
 * and the thumbnails in turn; the arrows change currentPage and move two cases through
 * placeCase(). The lists of nodes and unlock values share one indexing by case number.
 */
#include "game/frontend/LevelScene.hpp"

#include "engine/platform.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/common/navigation.hpp"
#include "game/common/progress.hpp"

using casebook::designPoint;

namespace {

constexpr float kThumbnailX = 502, kThumbnailY = 371, kTitleY = 96, kWaitingRightX = 1500;
constexpr uint8_t kDimmed = 100;

// Case N is entry N - 1 of the thumbnails and titles. Locks and unlock values start at case 2, so
// they use index(N) - 1: case 4 has thumbnail 3 and lock 2.
size_t index(int caseNumber) {
    return static_cast<size_t>(caseNumber - 1);
}

const casebook::CaseCard& caseCard(int caseNumber) {
    // The row is used without a null test, so the number must lie in 1..lastCase().
    return casebook::caseRow(caseNumber)->card;
}

}  // namespace

std::unique_ptr<eng::Scene> LevelScene::createScene() {
    return casebook::createSceneWith<LevelScene>();
}

bool LevelScene::init() {
    if (!Layer::init()) return false;
    takeBoardScale();

    listenToTouches();

    currentPage = 1;

    selectBackground = placeAtCentre("level_bg.png");
    backButton = place("back.png", {90, 630});
    headerPicture = place("level_screen.png", {512, 637});
    nextArrow = place("next.png", {800, 400});
    prevArrow = place("prev.png", {200, 400});

    const auto cases = static_cast<size_t>(casebook::lastCase());
    caseThumbnails.assign(cases, nullptr);
    caseTitles.assign(cases, nullptr);
    // One entry fewer than there are cases, as case 1 has neither a lock nor a key.
    lockOverlays.assign(cases - 1, nullptr);
    unlockValues.assign(cases - 1, 0);
    for (int k = casebook::kFirstCase; k <= casebook::lastCase(); ++k) {
        const casebook::CaseCard& card = caseCard(k);
        // The position given here is only a placeholder; placeCase() sets the real one, and needs
        // the thumbnail, title and lock to exist by then.
        caseThumbnails[index(k)] = place(card.thumbnail, {});
        caseTitles[index(k)] = place(card.title, {});
        if (k > casebook::kFirstCase)
            lockOverlays[index(k) - 1] = place("lock.png", {}, card.lockZ);
        placeCase(k, k == casebook::kFirstCase ? Place::OnShow : Place::WaitingLeft);
    }
    selectCharacter = place("level_ch.png", {130, 187});

    auto& store = eng::platform().store();
    for (int k = 2; k <= casebook::lastCase(); ++k) {
        // The keys are read once per scene, so a later unlock shows only in a newly built one. A
        // missing key reads as 0, which is no case's opening value.
        unlockValues[index(k) - 1] = store.getInteger(casebook::unlockKey(k), 0);
    }
    for (int k = 2; k <= casebook::lastCase(); ++k) {
        if (casebook::isCaseOpen(k, unlockValues[index(k) - 1])) {
            // The lock turns invisible but stays in the list, so placeCase() can go on moving it.
            lockOverlays[index(k) - 1]->setOpacity(0);
        }
    }
    return true;
}

void LevelScene::placeCase(int caseNumber, Place place) {
    const casebook::CaseCard& card = caseCard(caseNumber);
    float thumbnailX = kThumbnailX, titleX = card.titleX;
    if (place == Place::WaitingLeft) {
        thumbnailX = -kThumbnailX;
        // Mirrors the place on show: the thumbnail waits at x -502, and a title shown at 513 waits
        // at -513.
        titleX = -card.titleX;
    } else if (place == Place::WaitingRight) {
        // 1500 lies beyond the board's width of 1024, so both share it.
        thumbnailX = titleX = kWaitingRightX;
    }
    caseThumbnails[index(caseNumber)]->setPosition(designPoint(thumbnailX, kThumbnailY));
    caseTitles[index(caseNumber)]->setPosition(designPoint(titleX, kTitleY));
    if (caseNumber > casebook::kFirstCase) {
        // The lock takes the thumbnail's point in each of the three places, so the two never part.
        lockOverlays[index(caseNumber) - 1]->setPosition(designPoint(thumbnailX, kThumbnailY));
    }
}

void LevelScene::openCase(int caseNumber) {
    clickedSound();
    casebook::pressBounce(caseThumbnails[index(caseNumber)], 1.05, scaleX, scaleY);
    casebook::openCase(caseNumber);
}

bool LevelScene::onTouchBegan(eng::Touch& touch) {
    Screen::onTouchBegan(touch);
    // Each test sees the nodes where the tests before it left them.
    if (casebook::hits(nextArrow, touchPoint)) {
        clickedSound();
        prevArrow->setOpacity(255);
        casebook::pressBounce(nextArrow, 1.1, scaleX, scaleY);
        ++currentPage;
        if (currentPage <= casebook::lastCase()) {
            // From page 3, case 3 goes left and case 4 comes on show; cases further on need no
            // move.
            placeCase(currentPage - 1, Place::WaitingLeft);
            placeCase(currentPage, Place::OnShow);
        } else {
            // A press on page 10 counts to 11, is set back to 10 and dims the arrow. Arriving at
            // the last page does not dim it yet, and a dimmed arrow still takes touches.
            currentPage = casebook::lastCase();
            nextArrow->setOpacity(kDimmed);
        }
    }
    if (casebook::hits(prevArrow, touchPoint)) {
        clickedSound();
        casebook::pressBounce(prevArrow, 1.1, scaleX, scaleY);
        --currentPage;
        nextArrow->setOpacity(255);
        if (currentPage >= casebook::kFirstCase) {
            placeCase(currentPage, Place::OnShow);
            // The case just left waits on the right from now on, until the next arrow brings it
            // back.
            placeCase(currentPage + 1, Place::WaitingRight);
        } else {
            // The same at the other end: page 1 counts down to 0 and is set back to 1.
            currentPage = casebook::kFirstCase;
            prevArrow->setOpacity(kDimmed);
        }
    }
    if (casebook::hits(backButton, touchPoint)) {
        clickedSound();
        casebook::goHome();
    }
    for (int k = casebook::kFirstCase; k <= casebook::lastCase(); ++k) {
        // The first-case test must come first: for case 1 the unlock index would wrap below zero,
        // and the short circuit keeps it from being read.
        const bool open =
            k == casebook::kFirstCase || casebook::isCaseOpen(k, unlockValues[index(k) - 1]);
        // Goes through all cases, not just currentPage, and relies on the parked thumbnails lying
        // off the board to leave only the one on show within reach.
        if (open && casebook::hits(caseThumbnails[index(k)], touchPoint)) openCase(k);
    }
    return true;
}
