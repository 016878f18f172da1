/*
 * Feeds lists of clock readings to a FrameClock limited to 0.1 s and checks the step that comes
 * back for each, including after a stall or a backward jump.
 */
#include "engine/frame_clock.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ClockCase {
    const char* name;
    std::vector<double> readings;
    std::vector<double> steps;
};

TEST(FrameClock, StepsFollowTheClockAndAStallIsOneLongStep) {
    const ClockCase cases[] = {
        {"the first reading starts the clock", {100.0}, {0.0}},
        {"steady frames", {5.0, 5.016, 5.032}, {0.016, 0.016}},
        {"a stall is cut to the longest step", {1.0, 1.016, 31.0, 31.016}, {0.016, 0.1, 0.016}},
        {"a clock that goes back gives no step", {2.0, 1.5, 2.1}, {0.0, 0.1}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::FrameClock clock(0.1);
        std::vector<double> steps;
        for (const double reading : c.readings)
            steps.push_back(clock.tick(reading));
        // The first reading has nothing before it to measure from, so its step is dropped, except
        // in the single-reading case, which expects it to be 0.
        if (c.readings.size() > 1) steps.erase(steps.begin());
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], c.steps[i], 1e-9) << "step " << i;
    }
}

}  // namespace
