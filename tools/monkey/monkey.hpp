#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.hpp"
#include "engine/geometry.hpp"

namespace casebook::monkey {

// A key of the store that records progress, and the one value the game may ever write to it.
struct ProgressKey {
    std::string key;
    int32_t openingValue = 0;
};

struct MonkeyOptions {
    std::filesystem::path assets;
    // A folder of the run's own; the store file is made in it.
    std::filesystem::path scratch;
    // Zero picks one of a few device frames by the seed.
    eng::Size frame{0, 0};
    double dt = 1.0 / 60;
    uint64_t seed = 1;
    long events = 1000;
    std::vector<ProgressKey> progressKeys;
    // With the full pack, any missing or unreadable file is a fault.
    bool fullPack = true;
    // The longest scene fade the game asks for.
    double longestFade = 0.5;
    // How many nodes one touch, and one second of game time, may add to the running scene
    // over what its build made.
    long nodesPerInput = 1;
    long nodesPerSecond = 0;
    long nodesSlack = 100;
};

// How deep a run went.
struct MonkeyReach {
    // Layer class names of every scene that ran, with how often it started.
    std::map<std::string, long> scenes;
    // Times the director was paused with a button to press: popups, the lab result.
    long dialogs = 0;
    // Scenes with pieces in which every piece came to rest on a target marker.
    long puzzlesCompleted = 0;
    // Every store write of the trace, and those of a progress key (each one a case won).
    long storeWrites = 0;
    long progressWrites = 0;
    // Distinct pictures of enabled buttons that a tap was aimed at.
    std::set<std::string> buttonsPressed;

    void add(const MonkeyReach& other);
    // One line: "12 scenes of 5 kinds (HelloWorld x3 ...), 4 dialogs, ...".
    std::string summary() const;
};

struct MonkeyResult {
    // Empty when every invariant held.
    std::string failure;
    // The events run; on a failure, the failing event is the last of them.
    long events = 0;
    double simulatedSeconds = 0;
    MonkeyReach reach;
    // Distinct pictures that a tap was aimed at.
    std::set<std::string> tappedPictures;
    long relaunches = 0;
    size_t mostNodes = 0;
};

using MonkeyFactory = std::function<std::unique_ptr<eng::Application>()>;

// Runs the application on the headless backend under a seeded stream of taps, drags, second
// fingers, cancels, waits, trips to the background and kills with a relaunch. Taps lean toward
// what the running scene shows: enabled buttons, and sprites with a box on the board. Some
// events play on purpose: the open dialog's button, a pulsing clue, the lowest-numbered hidden
// object left on the board, a free puzzle piece dragged to a target marker. After
// every event it checks that the game is not frozen (a fade no longer than the longest fade;
// never paused without an enabled button to press), that progress keys only ever take their
// opening value and are never lowered, that nothing is missing from a full pack and that the
// scene's node count stays within what its inputs could have made.
//
// `script`, when given, receives the run as casebook-sim commands (a relaunch becomes a
// comment), so a failure can be replayed and cut down by hand.
MonkeyResult runMonkey(const MonkeyOptions& options, const MonkeyFactory& factory,
                       std::ostream* script = nullptr);

}  // namespace casebook::monkey
