#pragma once

#include <algorithm>

namespace eng {

// Turns readings of a real-time clock into frame steps. A stall (a debugger, a dragged window, a
// slow disk, the app coming back) is cut to one long step, so the game slows down through it
// instead of jumping ahead.
class FrameClock {
public:
    explicit FrameClock(double longestStep = 0.1) : longest_(longestStep) {}

    // Seconds since the previous reading, at most the longest step; 0 for the first reading and
    // for a clock that went backwards.
    double tick(double now) {
        const double step = started_ ? std::clamp(now - last_, 0.0, longest_) : 0.0;
        started_ = true;
        last_ = std::max(now, last_);
        return step;
    }

private:
    double longest_;
    double last_ = 0.0;
    bool started_ = false;
};

}  // namespace eng
