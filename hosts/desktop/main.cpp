// casebook: the game in a window, with sound, mouse and touch; or driven by a script, as
// casebook-sim is, with screenshots.

#include <SDL.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/runtime.hpp"
#include "game/app/entry.hpp"
#include "hosts/desktop/play.hpp"
#include "tools/script/options.hpp"
#include "tools/script/script_runner.hpp"

namespace {

namespace fs = std::filesystem;

using casebook::desktop_host::kNoDisplay;

// Keep in step with the code: parseArguments adds the two script options, stopRequested yields the
// signal statuses, and main picks the default store.
constexpr std::string_view kHelp =
    R"(usage: casebook [--assets DIR] [--frame WxH] [--store FILE] [--dt SECONDS]
                [--script FILE] [--screenshot FILE]

Plays Casebook in a window: the left mouse button is a finger, touch screens work too;
minimising the window or leaving it sends the game to the background.

With a script (--script FILE, or FILE as the last word; "-" reads standard input) the game
is driven as casebook-sim drives it (see casebook-sim --help for the commands), in frame
steps of --dt seconds, and drawn after every step; the run ends with the script, or earlier
when the window is closed (status 0) or on SIGINT or SIGTERM (status 130 or 143), a --store
file as the last write left it. One more command:

  shot FILE               write the frame on screen as a PNG picture

Options:
  --assets DIR      the folder of the game's files (default: the built placeholder pack)
  --frame WxH       the window's size in pixels (default 1024x768); it can be resized
  --store FILE      the progress file (default: "store" in the user's data folder; for a
                    script, a fresh one, removed at exit, as casebook-sim has); an empty
                    name, a folder or a path through a file is a bad command line
  --dt SECONDS      the frame step of a scripted run (default 1/60)
  --script FILE     run FILE instead of playing
  --screenshot FILE when the script ends, write the last frame as a PNG picture
  --help            print this text

A bad command line exits 2. Without a display (DISPLAY and WAYLAND_DISPLAY unset) no
window opens: the headless simulator casebook-sim plays the same scripts.
SDL_VIDEODRIVER=offscreen draws into memory instead of a window, for screenshots on a
machine without a display.
)";

// The signal that asked a scripted run to end, or 0.
volatile std::sig_atomic_t gStopSignal = 0;

// Does nothing but store the number, since little else is allowed inside a signal handler. The
// script run polls it through stopRequested.
extern "C" void noteStopSignal(int signal) {
    gStopSignal = signal;
}

// A scripted run ends on SIGINT and SIGTERM with the shell's status for them. SDL's own handlers
// would turn both into the quit event a closed window sends, so it installs none. No SA_RESTART:
// a read of the script from standard input gives up.
void catchStopSignals() {
    // SDL reads this hint when it starts up, so it has to be set before the video is opened.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Extends the command line shared with the simulator, so the common parser can fill the base part
// while the extra options fill the rest.
struct Arguments : casebook::script::CommandLine {
    std::optional<fs::path> screenshot;
};

// Returns an empty string for a good command line, otherwise the reason it is bad. The lambdas
// write into args directly, and a text returned by one of them reports a bad value in the same
// way.
std::string parseArguments(int argc, char** argv, Arguments& args) {
    const casebook::script::ExtraOptions extra = {
        {"--script",
         [&](std::string_view value) -> std::string {
             if (args.script) return "more than one script";
             args.script = std::string(value);
             return {};
         }},
        {"--screenshot",
         [&](std::string_view value) -> std::string {
             args.screenshot = fs::path(value);
             return {};
         }},
    };
    if (auto bad = casebook::script::parseCommandLine(argc, argv, args, 16384, extra);
        !bad.empty()) {
        return bad;
    }
    // Checked after the whole line is parsed, so --screenshot may stand before or after the
    // script.
    if (args.screenshot && !args.script) return "--screenshot needs a script";
    return {};
}

std::optional<fs::path> defaultStore() {
    char* folder = SDL_GetPrefPath("", "casebook");
    // Null means SDL found no folder; main then prints SDL's reason and exits with 1.
    if (!folder) return std::nullopt;
    fs::path file = fs::path(folder) / "store";
    // SDL allocated the string, so SDL has to free it, and only after the path has copied it.
    SDL_free(folder);
    return file;
}

// Returns an empty string on success, otherwise the reason, which is the convention of the script
// commands and of atEnd.
std::string shoot(eng::gles2::Renderer& renderer, const eng::Director& director,
                  const fs::path& file) {
    // The back buffer holds nothing defined after a swap: draw the frame again (nothing has
    // moved since) and read it before the next swap.
    renderer.draw(director);
    const eng::media::Image frame = renderer.readFrame();
    // An image of zero width is how the renderer reports that it could not read a frame.
    if (frame.width == 0) return "no frame to write: there is no GL context";
    if (!eng::media::writePng(file, frame)) return "cannot write " + file.string();
    return {};
}

// The script's run: the simulator's commands on the SDL platform, each frame drawn.
int runScript(const Arguments& args, std::istream& script) {
    // Borrowed: the platform itself is handed to the script runner, and the hooks below use this
    // pointer while the runner keeps it alive. It is null until makePlatform has run, as is the
    // renderer, which needs the platform's assets.
    eng::sdl::SdlPlatform* sdl = nullptr;
    std::unique_ptr<eng::gles2::Renderer> renderer;
    std::string windowError;

    casebook::script::HostHooks hooks;
    hooks.makePlatform = [&](const casebook::script::Options& options, auto) {
        auto made =
            std::make_unique<eng::sdl::SdlPlatform>(options.assets, options.store, options.frame);
        std::string why;
        // Failing to open is not an error at this point. The frames go undrawn, and needWindow
        // gives this reason when a picture is asked for.
        if (!made->openDisplay(why)) windowError = why;
        sdl = made.get();
        renderer = std::make_unique<eng::gles2::Renderer>(made->assets());
        return std::unique_ptr<eng::Platform>(std::move(made));
    };
    bool closed = false;
    hooks.afterFrame = [&](eng::Director& director) {
        if (!sdl->hasWindow()) return;
        renderer->draw(director);
        sdl->swapBuffers();
        // Input from the window would make the run depend on the mouse; only a close counts.
        if (!sdl->drainEvents()) closed = true;
    };
    // No value lets the script go on. A signal wins over a closed window: SIGINT is 2 and gives
    // 130, SIGTERM is 15 and gives 143.
    hooks.stopRequested = [&]() -> std::optional<int> {
        if (gStopSignal != 0) return 128 + gStopSignal;
        if (closed) return 0;
        return std::nullopt;
    };
    // Prefers the reason kept from opening the display, and falls back on the one the platform
    // holds.
    auto needWindow = [&]() -> std::string {
        if (sdl->hasWindow()) return {};
        return "no window: " + (windowError.empty() ? sdl->windowError() : windowError);
    };
    hooks.commands["shot"] = [&](const casebook::script::HostHooks::Words& words,
                                 eng::Director& director) -> std::string {
        // The words include the command itself, so "shot a.png" has two and the file is words[1].
        if (words.size() != 2) return "usage: shot FILE";
        if (auto bad = needWindow(); !bad.empty()) return bad;
        return shoot(*renderer, director, words[1]);
    };
    hooks.atEnd = [&](eng::Director& director) -> std::string {
        if (!args.screenshot) return {};
        if (auto bad = needWindow(); !bad.empty()) return bad;
        return shoot(*renderer, director, *args.screenshot);
    };
    // The renderer's GL objects go while their context still exists.
    hooks.atShutdown = [&] { renderer.reset(); };

    casebook::script::Options options = args.options;
    options.programName = "casebook";
    // The hooks hold references to the locals above. Declared last, the runner is destroyed first
    // and cannot outlive them.
    casebook::script::ScriptRunner simulator(options, casebook::createApplication, std::cout,
                                             std::cerr, std::move(hooks));
    return simulator.run(script);
}

}  // namespace

// The order matters: the command line is settled first, then signals, video and store, so help and
// a bad command line need no display and create no store.
int main(int argc, char** argv) {
    Arguments args;
    // Set before parsing so that --assets can replace it.
    args.options.assets = CASEBOOK_ASSET_DIR;
    const std::string bad = parseArguments(argc, argv, args);
    // A value is the exit status of a run that ends here, for help or for a bad command line; no
    // value means carry on.
    if (const auto done = casebook::script::settleCommandLine("casebook", bad, args.help, kHelp,
                                                              args.options.assets)) {
        return *done;
    }

    // Only for scripts: in play, SDL keeps its own handlers, which turn these signals into a quit
    // event. This has to come before openVideo because of the hint it sets.
    if (args.script) catchStopSignals();
    // Before anything else: a machine without a display gets told where to go.
    std::string why;
    if (!eng::sdl::openVideo(why)) {
        std::cerr << "casebook: " << why << ".\n"
                  << "casebook: without a window, play the game's scripts with the headless "
                     "simulator casebook-sim (build/default/hosts/sim/casebook-sim SCRIPT), or "
                     "set SDL_VIDEODRIVER=offscreen to draw into memory for --screenshot.\n";
        return kNoDisplay;
    }
    // Made only once the video is open, so each return below closes it. Locals declared later, and
    // whatever play and runScript create, are gone by then.
    struct VideoGuard {
        ~VideoGuard() { eng::sdl::closeVideo(); }
    } video;

    // A scripted run leaves the player's progress alone.
    std::optional<casebook::script::TemporaryFolder> scratch;
    // A named store wins, then a fresh one for a script, then the player's own. The scratch folder
    // is declared outside this chain because it has to last until the run is over.
    if (args.store) {
        args.options.store = *args.store;
    } else if (args.script) {
        const auto store = casebook::script::freshStore("casebook", scratch);
        if (!store) return 1;
        args.options.store = *store;
    } else if (const auto store = defaultStore()) {
        args.options.store = *store;
    } else {
        std::cerr << "casebook: no data folder for the store (" << SDL_GetError()
                  << "); choose a file with --store\n";
        return 1;
    }

    if (!args.script) {
        return casebook::desktop_host::play(
            {args.options.assets, args.options.store, args.options.frame}, std::cerr);
    }
    // Declared here because the returned stream may be this very file, which must stay open for
    // the whole run. With "-" the script comes from standard input instead.
    std::ifstream file;
    std::istream* script = casebook::script::openScript("casebook", *args.script, file);
    if (!script) return casebook::script::kUsageError;
    return runScript(args, *script);
}
