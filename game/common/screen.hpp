#pragma once

#include <string>

#include "engine/geometry.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/touch.hpp"
#include "game/common/board.hpp"

namespace casebook {

// What every screen of the game shares: the board's scale factors, taken when it is built; the
// point of the last touch in the layer's space; pictures placed at design points; the click;
// and a single-touch listener whose handlers keep the touch point and write the touch log.
class Screen : public eng::Layer {
public:
    // The listener's handlers. By default each stores the touch point; the end of a touch then
    // writes "x==>%f,y==>%f" with its location in GL space, and a cancelled touch writes "touch
    // cancelled" and keeps the touch point. A touch that begins is claimed.
    virtual bool onTouchBegan(eng::Touch& touch);
    virtual void onTouchMoved(eng::Touch& touch);
    virtual void onTouchEnded(eng::Touch& touch);
    virtual void onTouchCancelled(eng::Touch& touch);

    // "Button Tap.wav" through the sound gate.
    void clickedSound();

    // A sprite at a design point, or at the centre of the visible board, scaled by the board
    // factors.
    eng::Sprite* place(std::string picture, eng::Vec2 designAt, int z = 0);
    eng::Sprite* placeAtCentre(std::string picture, int z = 0);
    BoardScale boardScale() const { return {scaleX, scaleY}; }

protected:
    // scaleX and scaleY from the director's visible size.
    void takeBoardScale();
    // Registers the listener (not swallowing) for this layer with scene-graph priority.
    void listenToTouches();

    eng::Vec2 touchPoint{0.0f, 0.0f};
    float scaleX = 0.0f;
    float scaleY = 0.0f;
};

}  // namespace casebook
