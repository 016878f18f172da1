#pragma once

#include "engine/director.hpp"
#include "engine/geometry.hpp"

namespace casebook::sim {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One touch event to the director, at a point of the frame in pixels.
inline void sendTouch(eng::Director& director, int id, TouchPhase phase, eng::Vec2 pixel) {
    switch (phase) {
        case TouchPhase::Began:
            director.touchBegan(id, pixel);
            break;
        case TouchPhase::Moved:
            director.touchMoved(id, pixel);
            break;
        case TouchPhase::Ended:
            director.touchEnded(id, pixel);
            break;
        case TouchPhase::Cancelled:
            director.touchCancelled(id, pixel);
            break;
    }
}

}  // namespace casebook::sim
