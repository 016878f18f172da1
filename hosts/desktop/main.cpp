// casebook: the game in a window, with sound, mouse and touch; or driven by a script, as
// casebook-sim is, with screenshots.

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/sdl/frame_clock.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "game/app/entry.hpp"
#include "hosts/sim/simulator.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;
// play.sh falls back to the simulator on this one.
constexpr int kNoDisplay = 3;

constexpr std::string_view kHelp =
    R"(usage: casebook [--assets DIR] [--frame WxH] [--store FILE] [--dt SECONDS]
                [--script FILE] [--screenshot FILE]

Plays Casebook in a window: the left mouse button is a finger, touch screens work too;
minimising the window or leaving it sends the game to the background.

With a script (--script FILE, or FILE as the last word; "-" reads standard input) the game
is driven as casebook-sim drives it (see casebook-sim --help for the commands), in frame
steps of --dt seconds, and drawn after every step; the run ends with the script. One more
command:

  shot FILE               write the frame on screen as a PNG picture

Options:
  --assets DIR      the folder of the game's files (default: the built placeholder pack)
  --frame WxH       the window's size in pixels (default 1024x768); it can be resized
  --store FILE      the progress file (default: "store" in the user's data folder)
  --dt SECONDS      the frame step of a scripted run (default 1/60)
  --script FILE     run FILE instead of playing
  --screenshot FILE when the script ends, write the last frame as a PNG picture
  --help            print this text

Without a display (DISPLAY and WAYLAND_DISPLAY unset) no window opens: the headless
simulator casebook-sim plays the same scripts. SDL_VIDEODRIVER=offscreen draws into memory
instead of a window, for screenshots on a machine without a display.
)";

struct Arguments {
    casebook::sim::Options options;
    std::optional<fs::path> store;
    std::optional<std::string> script;
    std::optional<fs::path> screenshot;
    bool help = false;
};

template <class T>
bool parseWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end;
}

bool parseFrame(std::string_view text, eng::Size& frame) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    unsigned width = 0, height = 0;
    if (!parseWhole(text.substr(0, x), width) || !parseWhole(text.substr(x + 1), height)) {
        return false;
    }
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    frame = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

std::string parseArguments(int argc, char** argv, Arguments& args) {
    std::vector<std::string_view> rest(argv + 1, argv + argc);
    for (size_t i = 0; i < rest.size(); ++i) {
        std::string_view arg = rest[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            continue;
        }
        if (arg == "-" || !arg.starts_with('-')) {
            if (args.script) return "more than one script";
            args.script = std::string(arg);
            continue;
        }
        if (!arg.starts_with("--")) return "unknown option " + std::string(arg);
        std::string_view value;
        if (const size_t equals = arg.find('='); equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        } else if (i + 1 < rest.size()) {
            value = rest[++i];
        } else {
            return std::string(arg) + " needs a value";
        }
        if (arg == "--assets") {
            args.options.assets = fs::path(value);
        } else if (arg == "--store") {
            args.store = fs::path(value);
        } else if (arg == "--script") {
            if (args.script) return "more than one script";
            args.script = std::string(value);
        } else if (arg == "--screenshot") {
            args.screenshot = fs::path(value);
        } else if (arg == "--frame") {
            if (!parseFrame(value, args.options.frame)) {
                return "--frame wants WIDTHxHEIGHT in pixels, not " + std::string(value);
            }
        } else if (arg == "--dt") {
            double dt = 0;
            if (!parseWhole(value, dt) || !(dt >= 1e-6) || dt > 10) {
                return "--dt wants a number of seconds from 0.000001 to 10, not " +
                       std::string(value);
            }
            args.options.dt = dt;
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    if (args.screenshot && !args.script) return "--screenshot needs a script";
    return {};
}

std::optional<fs::path> defaultStore() {
    char* folder = SDL_GetPrefPath("", "casebook");
    if (!folder) return std::nullopt;
    fs::path file = fs::path(folder) / "store";
    SDL_free(folder);
    return file;
}

std::string shoot(eng::gles2::Renderer& renderer, const eng::Director& director,
                  const fs::path& file) {
    // The back buffer holds nothing defined after a swap: draw the frame again (nothing has
    // moved since) and read it before the next swap.
    renderer.draw(director);
    const eng::gles2::Image frame = renderer.readFrame();
    if (frame.width == 0) return "no frame to write: there is no GL context";
    if (!eng::gles2::writePng(file, frame)) return "cannot write " + file.string();
    return {};
}

// The script's run: the simulator's commands on the SDL platform, each frame drawn.
int runScript(const Arguments& args, std::istream& script) {
    eng::sdl::SdlPlatform* sdl = nullptr;
    std::unique_ptr<eng::gles2::Renderer> renderer;
    std::string windowError;

    casebook::sim::HostHooks hooks;
    hooks.makePlatform = [&](const casebook::sim::Options& options, auto) {
        auto made =
            std::make_unique<eng::sdl::SdlPlatform>(options.assets, options.store, options.frame);
        std::string why;
        if (!made->openDisplay(why)) windowError = why;
        sdl = made.get();
        renderer = std::make_unique<eng::gles2::Renderer>(made->assets());
        return std::unique_ptr<eng::Platform>(std::move(made));
    };
    hooks.afterFrame = [&](eng::Director& director) {
        if (!sdl->hasWindow()) return;
        renderer->draw(director);
        sdl->swapBuffers();
        // Input from the window would make the run depend on the mouse; only keep it alive.
        sdl->drainEvents();
    };
    auto needWindow = [&]() -> std::string {
        if (sdl->hasWindow()) return {};
        return "no window: " + (windowError.empty() ? sdl->windowError() : windowError);
    };
    hooks.commands["shot"] = [&](const casebook::sim::HostHooks::Words& words,
                                 eng::Director& director) -> std::string {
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

    casebook::sim::Options options = args.options;
    options.programName = "casebook";
    casebook::sim::Simulator simulator(options, casebook::createApplication, std::cout, std::cerr,
                                       std::move(hooks));
    return simulator.run(script);
}

// Play: real time, real input, until the window is closed.
int play(const Arguments& args) {
    eng::sdl::SdlPlatform platform(args.options.assets, args.options.store, args.options.frame);
    std::string why;
    if (!platform.openDisplay(why)) {
        std::cerr << "casebook: " << why << '\n';
        return kNoDisplay;
    }
    auto director = std::make_unique<eng::Director>(platform);
    std::unique_ptr<eng::Application> app = casebook::createApplication();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    if (!director->getOpenGLView()) director->setOpenGLView(platform.createGLView("Casebook"));
    int status = 0;
    if (!platform.hasWindow()) {
        std::cerr << "casebook: " << platform.windowError() << '\n';
        status = 1;
    } else {
        eng::gles2::Renderer renderer(platform.assets());
        eng::sdl::FrameClock clock;
        const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
        clock.tick(now());
        while (platform.pumpEvents(*director, app.get())) {
            director->mainLoop(clock.tick(now()));
            if (director->isAnimating()) {
                renderer.draw(*director);
                platform.swapBuffers();
            } else {
                // Nothing moves in the background: no need to spin.
                SDL_Delay(50);
            }
        }
    }
    // The scenes go before the application, as on a device.
    director.reset();
    app.reset();
    eng::setPlatform(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    args.options.assets = CASEBOOK_ASSET_DIR;
    if (const std::string bad = parseArguments(argc, argv, args); !bad.empty()) {
        std::cerr << "casebook: " << bad << " (see --help)\n";
        return kUsageError;
    }
    if (args.help) {
        std::cout << kHelp;
        return 0;
    }
    std::error_code error;
    if (!fs::is_directory(args.options.assets, error)) {
        std::cerr << "casebook: no asset folder " << args.options.assets << '\n';
        return kUsageError;
    }

    // Before anything else: a machine without a display gets told where to go.
    std::string why;
    if (!eng::sdl::openVideo(why)) {
        std::cerr << "casebook: " << why << ".\n"
                  << "casebook: without a window, play the game's scripts with the headless "
                     "simulator casebook-sim (build/default/hosts/sim/casebook-sim SCRIPT), or "
                     "set SDL_VIDEODRIVER=offscreen to draw into memory for --screenshot.\n";
        return kNoDisplay;
    }
    struct VideoGuard {
        ~VideoGuard() { eng::sdl::closeVideo(); }
    } video;

    if (args.store) {
        args.options.store = *args.store;
    } else if (const auto store = defaultStore()) {
        args.options.store = *store;
    } else {
        std::cerr << "casebook: no data folder for the store (" << SDL_GetError()
                  << "); choose a file with --store\n";
        return 1;
    }

    if (!args.script) return play(args);
    std::ifstream file;
    if (*args.script != "-") {
        file.open(*args.script);
        if (!file) {
            std::cerr << "casebook: cannot read script " << *args.script << ": "
                      << std::strerror(errno) << '\n';
            return kUsageError;
        }
    }
    return runScript(args, file.is_open() ? static_cast<std::istream&>(file) : std::cin);
}
