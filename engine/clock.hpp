#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// Game time is counted in whole microseconds, so that every result is the same whatever the
// frame step.
using Micros = int64_t;

inline Micros toMicros(double seconds) {
    return static_cast<Micros>(std::llround(seconds * 1e6));
}
inline float toSeconds(Micros us) {
    return static_cast<float>(static_cast<double>(us) / 1e6);
}

}  // namespace eng
