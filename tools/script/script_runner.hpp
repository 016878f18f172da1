#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/geometry.hpp"
#include "engine/platform.hpp"

namespace eng {
class Director;
}

namespace casebook::script {

struct Options {
    // The folder the game's files are found in.
    std::filesystem::path assets;
    // The frame in pixels; the design board is fitted into it as on a device.
    eng::Size frame{1024, 768};
    // The key-value store's file.
    std::filesystem::path store;
    // Seconds of one frame step.
    double dt = 1.0 / 60;
    // Starts the lines on `errors`.
    std::string programName = "casebook-sim";
};

using ApplicationFactory = std::function<std::unique_ptr<eng::Application>()>;

// What a host with a screen adds to a scripted run. Every member may be left empty.
struct HostHooks {
    using Words = std::vector<std::string>;
    // Makes the platform of a launch; `trace` takes a line for each event worth a trace. Without
    // it the run is on the headless backend.
    std::function<std::unique_ptr<eng::Platform>(const Options&,
                                                 std::function<void(std::string_view)> trace)>
        makePlatform;
    // Runs after every frame step (a host draws the frame here).
    std::function<void(eng::Director&)> afterFrame;
    // Script commands beyond the simulator's own, by name; each returns what went wrong, or
    // nothing.
    std::map<std::string, std::function<std::string(const Words&, eng::Director&)>, std::less<>>
        commands;
    // Runs once the last line has succeeded; returns what went wrong, or nothing.
    std::function<std::string(eng::Director&)> atEnd;
    // Runs before the engine is shut down, whatever the outcome.
    std::function<void()> atShutdown;
    // Asked after every frame step and whenever the script runs dry; a status ends the run
    // there, the rest of the script and atEnd skipped, the engine shut down as at the end.
    std::function<std::optional<int>()> stopRequested;
};

// Hosts an application on the headless backend and drives it by a script, one command a line:
//   wait SECONDS | frames N
//   tap X Y | down X Y | move X Y | up X Y | cancel | down2 X Y | up2 X Y
//   tap-picture NAME [N] | drag-picture NAME X Y
//   background | foreground | set KEY VALUE | dump [NAME] | expect-scene NAME
// X, Y are points of the 1024x768 design board, y up. A NAME may be written in double quotes
// (backslash escapes " and \) when it holds spaces. `#` starts a comment.
//
// Every observable event goes to `trace` as one line, `T <seconds> <event>`, the seconds being
// host time since launch; `dump` writes the running scene's tree there too, after an event
// `dump "NAME"` when it is given a name. A failing command
// is reported on `errors` as `casebook-sim: line N: <line>: <why>` and ends the run.
class ScriptRunner {
public:
    ScriptRunner(Options options, ApplicationFactory factory, std::ostream& trace,
                 std::ostream& errors);
    ScriptRunner(Options options, ApplicationFactory factory, std::ostream& trace,
                 std::ostream& errors, HostHooks hooks);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Launches the application, runs the script and shuts the engine down; 0 when every
    // command succeeded, 1 otherwise (a line longer than 64 KiB and a script that cannot be
    // read included), or the status of a stop the host asked for. Each call is a fresh launch.
    int run(std::istream& script);

private:
    class Session;

    Options options_;
    ApplicationFactory factory_;
    std::ostream& trace_;
    std::ostream& errors_;
    HostHooks hooks_;
};

}  // namespace casebook::script
