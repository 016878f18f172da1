#pragma once

namespace eng::sdl {

// When a loop's next frame is due, so that it shows at most the display's refresh rate of frames
// a second where the swap does not wait for the display. A frame that comes late is not made up
// for with a burst: more than a frame behind, the schedule starts again from it.
class FramePacer {
public:
    // `hertz`: the display's refresh rate, 0 where it is not known (60 is taken). `swapWaits`:
    // the swap was set to wait for the display; that is believed until, at a known rate, one
    // second shows more than half as many frames again as the display can.
    FramePacer(double hertz, bool swapWaits);

    void setRate(double hertz);
    // The seconds to wait after a frame that ended at `now` (a steady clock, in seconds).
    double waitAfterFrame(double now);
    // The frames are paced here, not by the swap.
    bool pacing() const { return !swapWaits_; }
    double hertz() const { return 1 / period_; }

private:
    double period_ = 1.0 / 60;
    bool known_ = false;
    bool swapWaits_;
    bool started_ = false;
    double next_ = 0;
    // The second being counted while the swap is believed.
    double countFrom_ = 0;
    int counted_ = -1;
};

}  // namespace eng::sdl
