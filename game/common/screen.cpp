/*
 * Gives the screens their common base: board scaling, picture placement and touch handling. A
 * derived screen calls takeBoardScale() before it places pictures, and listenToTouches() to have
 * touches delivered to its handlers. Those handlers keep touchPoint in the layer's own space,
 * which is what hit tests on its children need.
 */
#include "game/common/screen.hpp"

#include <memory>
#include <utility>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "game/common/sound.hpp"

namespace casebook {
namespace {

// The touch's location in GL space.
eng::Vec2 glPoint(const eng::Touch& touch) {
    return eng::Director::getInstance()->convertToGL(touch.locationInView());
}

}  // namespace

bool Screen::onTouchBegan(eng::Touch& touch) {
    touchPoint = convertToNodeSpace(glPoint(touch));
    return true;
}

void Screen::onTouchMoved(eng::Touch& touch) {
    touchPoint = convertToNodeSpace(glPoint(touch));
}

void Screen::onTouchEnded(eng::Touch& touch) {
    // Kept apart from touchPoint because the log shows the GL location, not the layer's.
    const eng::Vec2 gl = glPoint(touch);
    touchPoint = convertToNodeSpace(gl);
    eng::debugLog("x==>%f,y==>%f", static_cast<double>(gl.x), static_cast<double>(gl.y));
}

void Screen::onTouchCancelled(eng::Touch&) {
    eng::debugLog("touch cancelled");
}

void Screen::clickedSound() {
    playEffect(kClick);
}

eng::Sprite* Screen::place(std::string picture, eng::Vec2 designAt, int z) {
    auto* sprite = addChild(eng::Sprite::create(std::move(picture)), z);
    sprite->setPosition(designPoint(designAt.x, designAt.y));
    // Uses the stored factors, which are 0 until takeBoardScale() has run; a picture placed
    // earlier would have no size.
    sprite->setScale(scaleX, scaleY);
    return sprite;
}

eng::Sprite* Screen::placeAtCentre(std::string picture, int z) {
    const eng::Size visible = visibleSize();
    auto* sprite = addChild(eng::Sprite::create(std::move(picture)), z);
    // Half the visible size is already in layer space, so it does not go through designPoint().
    sprite->setPosition(visible.width / 2, visible.height / 2);
    sprite->setScale(scaleX, scaleY);
    return sprite;
}

void Screen::takeBoardScale() {
    // A visible size of 2048 x 1536 gives 2 and 2; 1280 x 768 gives 1.25 and 1, so pictures
    // stretch with the board.
    const BoardScale scale = BoardScale::fromVisibleSize(visibleSize());
    scaleX = scale.scaleX;
    scaleY = scale.scaleY;
}

void Screen::listenToTouches() {
    auto listener = std::make_unique<eng::TouchListener>();
    // The handlers are virtual, so a screen's override is reached through these calls; each
    // captures this, so the listener must not be called once the screen is gone.
    listener->onTouchBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](eng::Touch& t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](eng::Touch& t) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](eng::Touch& t) { onTouchCancelled(t); };
    eng::Director::getInstance()->eventDispatcher().addListener(std::move(listener), this);
}

}  // namespace casebook
