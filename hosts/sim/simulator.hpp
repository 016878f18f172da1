#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

#include "engine/application.hpp"
#include "engine/geometry.hpp"

namespace casebook::sim {

struct Options {
    // The folder the game's files are found in.
    std::filesystem::path assets;
    // The frame in pixels; the design board is fitted into it as on a device.
    eng::Size frame{1024, 768};
    // The key-value store's file.
    std::filesystem::path store;
    // Seconds of one frame step.
    double dt = 1.0 / 60;
};

using ApplicationFactory = std::function<std::unique_ptr<eng::Application>()>;

// Hosts an application on the headless backend and drives it by a script, one command a line:
//   wait SECONDS | frames N
//   tap X Y | down X Y | move X Y | up X Y | cancel | down2 X Y | up2 X Y
//   tap-picture NAME [N] | drag-picture NAME X Y
//   background | foreground | set KEY VALUE | dump | expect-scene NAME
// X, Y are points of the 1024x768 design board, y up. A NAME may be written in double quotes
// (backslash escapes " and \) when it holds spaces. `#` starts a comment.
//
// Every observable event goes to `trace` as one line, `T <seconds> <event>`, the seconds being
// host time since launch; `dump` writes the running scene's tree there too. A failing command
// is reported on `errors` as `casebook-sim: line N: <line>: <why>` and ends the run.
class Simulator {
public:
    Simulator(Options options, ApplicationFactory factory, std::ostream& trace,
              std::ostream& errors);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Launches the application, runs the script and shuts the engine down; 0 when every
    // command succeeded, 1 otherwise. Each call is a fresh launch.
    int run(std::istream& script);

private:
    class Session;

    Options options_;
    ApplicationFactory factory_;
    std::ostream& trace_;
    std::ostream& errors_;
};

}  // namespace casebook::sim
