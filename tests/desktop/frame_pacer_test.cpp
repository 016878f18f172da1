// The frame pacer of the desktop host's loop, on a simulated clock: frames at most at the
// display's rate on average, no wait for a frame that is late, no burst after a stall, and the
// swap's own pacing believed only while the frames keep to the display.

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/sdl/frame_pacer.hpp"

namespace casebook::desktop_test {
namespace {

using eng::sdl::FramePacer;

struct Loop {
    double work;       // seconds a frame takes to draw and show
    double overshoot;  // how much longer than asked a sleep lasts
};

// The start times of `frames` frames of a loop that sleeps as the pacer says.
std::vector<double> starts(FramePacer& pacer, Loop loop, int frames, double from = 0) {
    std::vector<double> seen;
    double now = from;
    for (int i = 0; i < frames; ++i) {
        seen.push_back(now);
        now += loop.work;
        const double wait = pacer.waitAfterFrame(now);
        EXPECT_GE(wait, 0);
        if (wait > 0) now += wait + loop.overshoot;
    }
    return seen;
}

struct PaceCase {
    const char* what;
    double hertz;
    Loop loop;
    double framesPerSecond;  // what the loop shows over ten seconds, within one frame
};

class PacedLoop : public testing::TestWithParam<PaceCase> {};

TEST_P(PacedLoop, ShowsTheDisplaysRateOrWhatItCanDraw) {
    const PaceCase& c = GetParam();
    FramePacer pacer(c.hertz, false);
    ASSERT_TRUE(pacer.pacing());
    const std::vector<double> seen = starts(pacer, c.loop, 4000);
    int inTenSeconds = 0;
    for (const double start : seen)
        inTenSeconds += start >= 5 && start < 15 ? 1 : 0;
    EXPECT_NEAR(inTenSeconds, 10 * c.framesPerSecond, 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, PacedLoop,
                         testing::Values(PaceCase{"fastFrames", 60, {0.002, 0}, 60},
                                         PaceCase{"sleepsThatOvershoot", 60, {0.002, 0.0015}, 60},
                                         PaceCase{"unknownRate", 0, {0.001, 0.0005}, 60},
                                         PaceCase{"fastDisplay", 144, {0.001, 0.0002}, 144},
                                         PaceCase{"slowFrames", 60, {0.025, 0.001}, 40}),
                         [](const testing::TestParamInfo<PaceCase>& param) {
                             return std::string(param.param.what);
                         });

TEST(FramePacer, DoesNotMakeUpForAStall) {
    FramePacer pacer(60, false);
    const double last = starts(pacer, {0.002, 0}, 100).back();
    // Two seconds without a frame (the window dragged, say), then frames as before: the second
    // after holds a second's worth, not three.
    const double from = last + 2;
    int inTheSecond = 0;
    for (const double start : starts(pacer, {0.002, 0}, 200, from))
        inTheSecond += start < from + 1 ? 1 : 0;
    EXPECT_LE(inTheSecond, 61);
}

struct SwapCase {
    const char* what;
    double hertz;
    double frameSeconds;  // what a frame takes with the swap's waiting
    bool pacedHere;       // after two seconds
};

class SwapThatWaits : public testing::TestWithParam<SwapCase> {};

TEST_P(SwapThatWaits, IsBelievedWhileTheFramesKeepToTheDisplay) {
    const SwapCase& c = GetParam();
    FramePacer pacer(c.hertz, true);
    EXPECT_FALSE(pacer.pacing());
    double now = 0;
    double waited = 0;
    while (now < 2) {
        now += c.frameSeconds;
        waited += pacer.waitAfterFrame(now);
    }
    EXPECT_EQ(pacer.pacing(), c.pacedHere);
    if (!c.pacedHere) {
        EXPECT_EQ(waited, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwapThatWaits,
                         testing::Values(SwapCase{"vsync", 60, 1.0 / 60, false},
                                         SwapCase{"vsyncOfAFasterDisplay", 144, 1.0 / 144, false},
                                         SwapCase{"noWaitAtAKnownRate", 60, 0.004, true},
                                         // Where SDL knows no rate, a display faster than 60 Hz
                                         // cannot be told from a swap that does not wait.
                                         SwapCase{"noWaitAtAnUnknownRate", 0, 0.004, false}),
                         [](const testing::TestParamInfo<SwapCase>& param) {
                             return std::string(param.param.what);
                         });

}  // namespace
}  // namespace casebook::desktop_test
