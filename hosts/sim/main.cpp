// casebook-sim: runs the game on the headless backend, driven by a script, and prints a trace.

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "game/app/entry.hpp"
#include "tools/script/options.hpp"
#include "tools/script/script_runner.hpp"
#include "tools/script/temporary_folder.hpp"

namespace {

// The exit statuses named here are shared between main and the runner: main returns 2 for a bad
// command line, the runner 1 for a failing command.
constexpr std::string_view kHelp =
    R"(usage: casebook-sim [--assets DIR] [--frame WxH] [--store FILE] [--dt SECONDS] [SCRIPT]

Runs the game on the headless backend. The script (SCRIPT, or standard input when it is
absent or "-") holds one command a line; `#` starts a comment. X, Y are points of the
1024x768 design board, y up.

  wait SECONDS            step frames until SECONDS of simulated time have passed
  frames N                step N frames
  tap X Y                 touch 0 begins and ends at X, Y
  down X Y | move X Y | up X Y | cancel
                          touch 0 (cancel at its last point)
  down2 X Y | up2 X Y     touch 1
  tap-picture NAME [N]    tap the centre of the N-th node (default 1), in drawing order,
                          that shows picture NAME (a sprite, or a button's normal picture)
  drag-picture NAME X Y   down on that node's centre, move to X, Y in steps of at most
                          8 points with a frame between them, up
  background | foreground the application leaves for / comes back from the background
  set KEY VALUE           write an integer to the store
  dump [NAME]             print the running scene's node tree; with NAME, after the event
                          `dump "NAME"`
  expect-scene NAME       fail unless the running scene is NAME (its layer's name)

Options:
  --assets DIR    the folder of the game's files (default: the built pack)
  --frame WxH     the frame in pixels (default 1024x768)
  --store FILE    the key-value store's file (default: a fresh one, removed at exit); an
                  empty name, a folder or a path through a file is a bad command line
  --dt SECONDS    the frame step (default 1/60)
  --help          print this text

Each event is a line on standard output: `T <seconds since launch> <event>`. A failing
command prints `casebook-sim: line N: <line>: <why>` on standard error and exits 1, as do a
line longer than 64 KiB and a script that cannot be read; a bad command line exits 2.
)";

}  // namespace

// Settles the command line, then the store, then the script, and only then launches the game, so a
// mistake in any of them ends the program before the application is created.
int main(int argc, char** argv) {
    casebook::script::CommandLine args;
    // A default that --assets overwrites, so it has to be in place before the parser runs.
    args.options.assets = CASEBOOK_ASSET_DIR;
    const std::string bad = casebook::script::parseCommandLine(argc, argv, args, 65536);
    // Returns a status when nothing is left to run, after the help text or a bad command line, and
    // no value otherwise.
    if (const auto done = casebook::script::settleCommandLine("casebook-sim", bad, args.help, kHelp,
                                                              args.options.assets)) {
        return *done;
    }

    // Stays empty when --store names a file. Otherwise it holds the folder of the fresh store,
    // which is removed at exit, so it must live as long as the run does.
    std::optional<casebook::script::TemporaryFolder> scratch;
    if (args.store) {
        args.options.store = *args.store;
    } else if (const auto store = casebook::script::freshStore("casebook-sim", scratch)) {
        args.options.store = *store;
    } else {
        // Status 1 and not 2, because the command line itself was good.
        return 1;
    }

    // Backs the returned stream when the script is a file, so it has to outlive the run.
    std::ifstream file;
    std::istream* script =
        casebook::script::openScript("casebook-sim", args.script.value_or("-"), file);
    if (!script) return casebook::script::kUsageError;

    // Without host hooks, unlike the desktop program, so there is no window and no shot command.
    // The trace goes to standard output and failures to standard error, which keeps the trace
    // clean when it is piped.
    casebook::script::ScriptRunner simulator(args.options, casebook::createApplication, std::cout,
                                             std::cerr);
    // The runner's result is the exit status as it stands.
    return simulator.run(*script);
}
