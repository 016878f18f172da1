#include "game/frontend/LevelScene.hpp"

#include <string>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform.hpp"
#include "game/common/board.hpp"
#include "game/common/navigation.hpp"
#include "game/common/progress.hpp"
#include "game/common/sound.hpp"

using casebook::designPoint;

namespace {

struct CaseCard {
    const char* thumbnail;
    const char* title;
    float titleX;  // on show; waiting left is the negative
    int lockZ;
};

constexpr std::array<CaseCard, 10> kCases = {{
    {"Level_1.png", "1_Ballroom-murder-.png", 513, 0},
    {"Level_2.png", "2_winter-house-murder-.png", 513, 0},
    {"Level_3.png", "3_cafe-murder-.png", 513, 0},
    {"Level_4.png", "4_christmas-day-murder-.png", 558, 0},
    {"Level_5.png", "5_clock-tower-murder-.png", 513, 0},
    {"Level_6.png", "6_dress-store-murder-.png", 513, 0},
    {"Level_7.png", "7_Garden-murder-.png", 513, 0},
    {"Level_8.png", "8_library-murder-.png", 513, 2},
    {"Level_9.png", "9_market-murder-.png", 513, 2},
    {"Level_10.png", "10_mayorhouse-murder-.png", 513, 2},
}};

constexpr float kThumbnailX = 502, kThumbnailY = 371, kTitleY = 96, kWaitingRightX = 1500;
constexpr uint8_t kDimmed = 100;

size_t index(int caseNumber) {
    return static_cast<size_t>(caseNumber - 1);
}

}  // namespace

std::unique_ptr<eng::Scene> LevelScene::createScene() {
    return casebook::createSceneWith<LevelScene>();
}

bool LevelScene::init() {
    if (!Layer::init()) return false;
    const eng::Size visible = casebook::visibleSize();
    scaleX = visible.width / casebook::kBoardWidth;
    scaleY = visible.height / casebook::kBoardHeight;

    casebook::listenToTouches(this);

    currentPage = 1;

    auto place = [this](const char* picture, eng::Vec2 at, int z = 0) {
        auto* sprite = addChild(eng::Sprite::create(picture), z);
        sprite->setPosition(at);
        sprite->setScale(scaleX, scaleY);
        return sprite;
    };
    selectBackground = place("level_bg.png", {visible.width / 2, visible.height / 2});
    backButton = place("back.png", designPoint(90, 630));
    headerPicture = place("level_screen.png", designPoint(512, 637));
    nextArrow = place("next.png", designPoint(800, 400));
    prevArrow = place("prev.png", designPoint(200, 400));

    for (int k = casebook::kFirstCase; k <= casebook::kLastCase; ++k) {
        const CaseCard& card = kCases[index(k)];
        caseThumbnails[index(k)] = place(card.thumbnail, {});
        caseTitles[index(k)] = place(card.title, {});
        if (k > casebook::kFirstCase)
            lockOverlays[index(k) - 1] = place("lock.png", {}, card.lockZ);
        placeCase(k, k == casebook::kFirstCase ? Place::OnShow : Place::WaitingLeft);
    }
    selectCharacter = place("level_ch.png", designPoint(130, 187));

    auto& store = eng::platform().store();
    for (int k = 2; k <= casebook::kLastCase; ++k) {
        unlockValues[index(k) - 1] = store.getInteger(casebook::unlockKey(k), 0);
    }
    for (int k = 2; k <= casebook::kLastCase; ++k) {
        if (casebook::isCaseOpen(k, unlockValues[index(k) - 1])) {
            lockOverlays[index(k) - 1]->setOpacity(0);
        }
    }
    return true;
}

void LevelScene::placeCase(int caseNumber, Place place) {
    const CaseCard& card = kCases[index(caseNumber)];
    float thumbnailX = kThumbnailX, titleX = card.titleX;
    if (place == Place::WaitingLeft) {
        thumbnailX = -kThumbnailX;
        titleX = -card.titleX;
    } else if (place == Place::WaitingRight) {
        thumbnailX = titleX = kWaitingRightX;
    }
    caseThumbnails[index(caseNumber)]->setPosition(designPoint(thumbnailX, kThumbnailY));
    caseTitles[index(caseNumber)]->setPosition(designPoint(titleX, kTitleY));
    if (caseNumber > casebook::kFirstCase) {
        lockOverlays[index(caseNumber) - 1]->setPosition(designPoint(thumbnailX, kThumbnailY));
    }
}

void LevelScene::clickedSound() {
    casebook::playEffect(casebook::kClick);
}

void LevelScene::openCase(int caseNumber) {
    clickedSound();
    casebook::pressBounce(caseThumbnails[index(caseNumber)], 1.05, scaleX, scaleY);
    casebook::openCase(caseNumber);
}

bool LevelScene::onTouchBegan(eng::Touch& touch) {
    touchPoint = casebook::touchPointIn(*this, touch);
    // Each test sees the nodes where the tests before it left them.
    if (casebook::hits(nextArrow, touchPoint)) {
        clickedSound();
        prevArrow->setOpacity(255);
        casebook::pressBounce(nextArrow, 1.1, scaleX, scaleY);
        ++currentPage;
        if (currentPage <= casebook::kLastCase) {
            placeCase(currentPage - 1, Place::WaitingLeft);
            placeCase(currentPage, Place::OnShow);
        } else {
            currentPage = casebook::kLastCase;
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
            placeCase(currentPage + 1, Place::WaitingRight);
        } else {
            currentPage = casebook::kFirstCase;
            prevArrow->setOpacity(kDimmed);
        }
    }
    if (casebook::hits(backButton, touchPoint)) {
        clickedSound();
        casebook::goHome();
    }
    for (int k = casebook::kFirstCase; k <= casebook::kLastCase; ++k) {
        const bool open =
            k == casebook::kFirstCase || casebook::isCaseOpen(k, unlockValues[index(k) - 1]);
        if (open && casebook::hits(caseThumbnails[index(k)], touchPoint)) openCase(k);
    }
    return true;
}

void LevelScene::onTouchMoved(eng::Touch& touch) {
    touchPoint = casebook::touchPointIn(*this, touch);
}

void LevelScene::onTouchEnded(eng::Touch& touch) {
    touchPoint = casebook::touchPointIn(*this, touch);
    casebook::logTouchEnded(touch);
}

void LevelScene::onTouchCancelled(eng::Touch&) {
    casebook::logTouchCancelled();
}
