#pragma once

// The desktop host's play: the game in a window in real time, with real input.

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "engine/geometry.hpp"

namespace casebook::desktop_host {

// play.sh falls back to the simulator on this one.
inline constexpr int kNoDisplay = 3;

struct PlaySettings {
    std::filesystem::path assets;
    std::filesystem::path store;
    eng::Size frame;  // the window's size when it opens
};

// Called after each frame shown, with the host's clock in seconds; false ends the play.
using FrameObserver = std::function<bool(double hostSeconds)>;

// Plays until the window is closed (or the observer says so): 0. Without a display kNoDisplay,
// without a window 1, each with the reason written to `errors`.
int play(const PlaySettings& settings, std::ostream& errors, const FrameObserver& afterFrame = {});

}  // namespace casebook::desktop_host
