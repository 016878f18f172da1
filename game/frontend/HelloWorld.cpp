/*
 * Builds the title screen and leads from its PLAY button to the level select. init() makes the ad
 * call, starts listening, places the pictures with their entrance animations and brings the sound
 * in line with MUSIC. After that the screen only reacts to touches, which the base class first
 * turns into touchPoint.
 */
#include "game/frontend/HelloWorld.hpp"

#include "engine/actions.hpp"
#include "engine/particles.hpp"
#include "game/ads/AdmobHelper.hpp"
#include "game/common/board.hpp"
#include "game/common/game_state.hpp"
#include "game/common/navigation.hpp"
#include "game/common/sound.hpp"

using casebook::designPoint;

std::unique_ptr<eng::Scene> HelloWorld::createScene() {
    return casebook::createSceneWith<HelloWorld>();
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    // Has to precede the placing of pictures and the pulse below, which both use the factors.
    takeBoardScale();

    AdmobHelper::getInstance()->openURL(casebook::kAdUnitId);

    listenToTouches();

    titleBackground = placeAtCentre("mainscreen_bg_1.png");

    auto* sparkles = addChild(eng::ParticleSystem::create("bg.plist"), 2);
    sparkles->setPosition(designPoint(512, 384));

    titlePicture = place("tittle.png", {510, 612});
    // With both factors at 1 the title swings between 0.9 and 1.0, two seconds each way, without
    // end.
    const auto pulse = static_cast<float>(0.9 * (static_cast<double>(scaleX) + scaleY) / 2);
    const float rest = (scaleX + scaleY) / 2;
    titlePicture->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(2.0f, pulse), eng::ScaleTo::create(2.0f, rest))));

    // The characters and the button start outside the 1024 x 768 board, at x -300 and 1300 or y
    // -300 and -100, and move in to their resting points.
    titleCharacter1 = place("ch_1.png", {-300, 262}, 3);
    titleCharacter1->runAction(eng::MoveTo::create(1.5f, designPoint(209, 262)));
    titleCharacter3 = place("ch_3.png", {1300, 259}, 3);
    titleCharacter3->runAction(eng::MoveTo::create(1.5f, designPoint(853, 259)));
    titleCharacter2 = place("ch_2.png", {494, -300}, 3);
    titleCharacter2->runAction(
        eng::EaseBounceOut::create(eng::MoveTo::create(3.0f, designPoint(494, 277))));
    playButton = place("Main_PLAY.png", {512, -100}, 3);
    playButton->runAction(eng::MoveTo::create(2.0f, designPoint(512, 100)));

    if (MUSIC == 1) {
        // This also starts the music, so no separate playMusic() is needed here.
        casebook::resumeSound();
    } else {
        casebook::pauseSound();
    }
    return true;
}

bool HelloWorld::onTouchBegan(eng::Touch& touch) {
    // Updates touchPoint, which the hit test below reads; without it the test would use the
    // previous touch.
    Screen::onTouchBegan(touch);
    // Tests the button's present box, so while it slides in it answers where it is, not where it
    // will rest.
    if (casebook::hits(playButton, touchPoint)) {
        clickedSound();
        casebook::pressBounce(playButton, 1.2, scaleX, scaleY);
        casebook::goLevelSelect();
    }
    return true;
}
