// casebook-sim: runs the game on the headless backend, driven by a script, and prints a trace.

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "game/app/entry.hpp"
#include "hosts/sim/simulator.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;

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
  dump                    print the running scene's node tree
  expect-scene NAME       fail unless the running scene's layer class is NAME

Options:
  --assets DIR    the folder of the game's files (default: the built pack)
  --frame WxH     the frame in pixels (default 1024x768)
  --store FILE    the key-value store's file (default: a fresh one, removed at exit)
  --dt SECONDS    the frame step (default 1/60)
  --help          print this text

Each event is a line on standard output: `T <seconds since launch> <event>`. A failing
command prints `casebook-sim: line N: <line>: <why>` on standard error and exits 1; a bad
command line exits 2.
)";

struct Arguments {
    casebook::sim::Options options;
    std::optional<fs::path> store;
    std::optional<std::string> script;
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
    if (width == 0 || height == 0 || width > 65536 || height > 65536) return false;
    frame = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

// Fills `args`; on a bad command line returns what is wrong.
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
        // --name VALUE or --name=VALUE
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
    return {};
}

// A folder of our own under $TMPDIR (or /tmp), removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (fs::path(base && *base ? base : "/tmp") / "casebook-sim.XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    args.options.assets = CASEBOOK_ASSET_DIR;
    if (const std::string bad = parseArguments(argc, argv, args); !bad.empty()) {
        std::cerr << "casebook-sim: " << bad << " (see --help)\n";
        return kUsageError;
    }
    if (args.help) {
        std::cout << kHelp;
        return 0;
    }
    std::error_code error;
    if (!fs::is_directory(args.options.assets, error)) {
        std::cerr << "casebook-sim: no asset folder " << args.options.assets << '\n';
        return kUsageError;
    }

    std::optional<TemporaryFolder> scratch;
    if (args.store) {
        args.options.store = *args.store;
    } else {
        scratch.emplace();
        if (scratch->path().empty()) {
            std::cerr << "casebook-sim: cannot make a temporary folder: " << std::strerror(errno)
                      << '\n';
            return 1;
        }
        args.options.store = scratch->path() / "store";
    }

    std::ifstream file;
    if (args.script && *args.script != "-") {
        file.open(*args.script);
        if (!file) {
            std::cerr << "casebook-sim: cannot read script " << *args.script << ": "
                      << std::strerror(errno) << '\n';
            return kUsageError;
        }
    }
    std::istream& script = file.is_open() ? static_cast<std::istream&>(file) : std::cin;

    casebook::sim::Simulator simulator(args.options, casebook::createApplication, std::cout,
                                       std::cerr);
    return simulator.run(script);
}
