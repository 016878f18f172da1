#include "game/frontend/HelloWorld.hpp"

#include "engine/actions.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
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
    const eng::Size visible = casebook::visibleSize();
    scaleX = visible.width / casebook::kBoardWidth;
    scaleY = visible.height / casebook::kBoardHeight;

    AdmobHelper::getInstance()->openURL(casebook::kAdUnitId);

    casebook::listenToTouches(this);

    auto place = [this](const char* picture, eng::Vec2 at, int z) {
        auto* sprite = addChild(eng::Sprite::create(picture), z);
        sprite->setPosition(at);
        sprite->setScale(scaleX, scaleY);
        return sprite;
    };

    titleBackground = place("mainscreen_bg_1.png", {visible.width / 2, visible.height / 2}, 0);

    auto* sparkles = addChild(eng::ParticleSystem::create("bg.plist"), 2);
    sparkles->setPosition(designPoint(512, 384));

    titlePicture = place("tittle.png", designPoint(510, 612), 0);
    const auto pulse = static_cast<float>(0.9 * (static_cast<double>(scaleX) + scaleY) / 2);
    const float rest = (scaleX + scaleY) / 2;
    titlePicture->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(2.0f, pulse), eng::ScaleTo::create(2.0f, rest))));

    titleCharacter1 = place("ch_1.png", designPoint(-300, 262), 3);
    titleCharacter1->runAction(eng::MoveTo::create(1.5f, designPoint(209, 262)));
    titleCharacter3 = place("ch_3.png", designPoint(1300, 259), 3);
    titleCharacter3->runAction(eng::MoveTo::create(1.5f, designPoint(853, 259)));
    titleCharacter2 = place("ch_2.png", designPoint(494, -300), 3);
    titleCharacter2->runAction(
        eng::EaseBounceOut::create(eng::MoveTo::create(3.0f, designPoint(494, 277))));
    playButton = place("Main_PLAY.png", designPoint(512, -100), 3);
    playButton->runAction(eng::MoveTo::create(2.0f, designPoint(512, 100)));

    if (MUSIC == 1) {
        casebook::resumeSound();
    } else {
        casebook::pauseSound();
    }
    return true;
}

void HelloWorld::clickedSound() {
    casebook::playEffect(casebook::kClick);
}

bool HelloWorld::onTouchBegan(eng::Touch& touch) {
    touchPoint = casebook::touchPointIn(*this, touch);
    if (casebook::hits(playButton, touchPoint)) {
        clickedSound();
        casebook::pressBounce(playButton, 1.2, scaleX, scaleY);
        casebook::goLevelSelect();
    }
    return true;
}

void HelloWorld::onTouchMoved(eng::Touch& touch) {
    touchPoint = casebook::touchPointIn(*this, touch);
}

void HelloWorld::onTouchEnded(eng::Touch& touch) {
    touchPoint = casebook::touchPointIn(*this, touch);
    casebook::logTouchEnded(touch);
}

void HelloWorld::onTouchCancelled(eng::Touch&) {
    casebook::logTouchCancelled();
}
