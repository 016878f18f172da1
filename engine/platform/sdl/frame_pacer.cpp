/*
 * Hands back the seconds to wait after a frame: zero while the swap is believed to wait, otherwise
 * what is left until a deadline that moves on one period a call.
 */
#include "engine/platform/sdl/frame_pacer.hpp"

#include <algorithm>

namespace eng::sdl {

FramePacer::FramePacer(double hertz, bool swapWaits) : swapWaits_(swapWaits) {
    setRate(hertz);
}

void FramePacer::setRate(double hertz) {
    known_ = hertz > 0;
    period_ = 1 / (known_ ? hertz : 60.0);
}

double FramePacer::waitAfterFrame(double now) {
    if (swapWaits_) {
        if (counted_ < 0 || now - countFrom_ >= 1) {
            // At 60 Hz, 91 frames counted in exactly one second end the belief.
            swapWaits_ = !(known_ && counted_ > 1.5 * hertz() * (now - countFrom_));
            countFrom_ = now;
            counted_ = 0;
        }
        ++counted_;
        if (swapWaits_) return 0;
    }
    if (!started_) {
        started_ = true;
        next_ = now;
    }
    next_ += period_;
    if (next_ < now - period_) next_ = now;
    return std::max(0.0, next_ - now);
}

}  // namespace eng::sdl
