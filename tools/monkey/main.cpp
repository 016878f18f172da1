// casebook-monkey: runs the game under seeded random input and checks that it never crashes,
// freezes, loses progress or grows without bound.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/entry.hpp"
#include "tools/monkey/monkey.hpp"
#include "tools/script/options.hpp"
#include "tools/script/temporary_folder.hpp"

namespace {

using casebook::script::parseFrame;
using casebook::script::parseWhole;
using casebook::script::takeValue;

// The defaults in this text are written by hand: that of --runs has to agree with Arguments, those
// of --seed and --events with MonkeyOptions.
constexpr std::string_view kHelp =
    R"(usage: casebook-monkey [--seed S] [--runs K] [--events N] [--frame WxH] [--assets DIR]
                       [--script FILE] [--partial-pack] [--verbose]

Runs the game headless under seeded random taps, drags, second fingers, cancels, waits, trips
to the background and kills, K runs of N events each with the seeds S, S+1, ... After every
event it checks that the game is not frozen, that no progress key takes a value other than its
opening value or goes down, that nothing is missing from the pack and that the scene's node
count stays bounded. A failing seed is printed with the command that replays it.

Options:
  --seed S        the first seed (default 1)
  --runs K        how many seeds to run (default 1)
  --events N      events per run (default 1000)
  --frame WxH     the frame in pixels (default: one of a few device frames, by the seed)
  --assets DIR    the folder of the game's files (default: the built pack)
  --script FILE   write each failing run (or the only run) as a casebook-sim script
  --partial-pack  missing files are not faults
  --verbose       a line per run: its events and the states it reached; every picture tapped
)";

// What the command line asks for. options is the pattern that main copies for each run; an empty
// script means that no script is written.
struct Arguments {
    casebook::monkey::MonkeyOptions options;
    uint64_t runs = 1;
    std::string script;
    bool verbose = false;
    bool help = false;
    // Kept apart from the frame itself so that the replay command can tell a frame that was asked
    // for from one left to the seed.
    bool frameGiven = false;
};

// Fills args from left to right, a repeated option overriding the earlier one. Returns an empty
// string on success or the message for the first bad argument, after which args is only partly
// filled.
std::string parseArguments(int argc, char** argv, Arguments& args) {
    std::vector<std::string_view> rest(argv + 1, argv + argc);
    for (size_t i = 0; i < rest.size(); ++i) {
        std::string_view arg = rest[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument behind --help is still reported to the
            // caller.
            args.help = true;
            continue;
        }
        if (arg == "--verbose") {
            args.verbose = true;
            continue;
        }
        if (arg == "--partial-pack") {
            args.options.fullPack = false;
            continue;
        }
        std::string_view value;
        // The flags without a value are dealt with above, so whatever gets here is asked for one,
        // even an unknown name. The loop does not step over the value itself; i is handed to
        // takeValue for that.
        if (auto bad = takeValue(rest, i, arg, value); !bad.empty()) return bad;
        // Made before the value is parsed so that all the branches can share it: "--runs 0" gives
        // "--runs does not take 0".
        const std::string bad = std::string(arg) + " does not take " + std::string(value);
        if (arg == "--seed") {
            if (!parseWhole(value, args.options.seed)) return bad;
        } else if (arg == "--runs") {
            // Zero runs would end in success with nothing checked.
            if (!parseWhole(value, args.runs) || args.runs == 0) return bad;
        } else if (arg == "--events") {
            if (!parseWhole(value, args.options.events) || args.options.events < 0) return bad;
        } else if (arg == "--frame") {
            if (!parseFrame(value, args.options.frame, 65536)) return bad;
            args.frameGiven = true;
        } else if (arg == "--assets") {
            args.options.assets = std::filesystem::path(value);
        } else if (arg == "--script") {
            args.script = std::string(value);
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    return {};
}

}  // namespace

// Runs the seeds one after another in this process, prints each failure as it comes and the totals
// at the end. The exit code is 0 when every run passed and 1 when one failed or no temporary
// folder could be made.
int main(int argc, char** argv) {
    Arguments args;
    // Set before parsing, so that --assets can replace it.
    args.options.assets = CASEBOOK_ASSET_DIR;
    const std::string bad = parseArguments(argc, argv, args);
    // A value here is an exit code: the command line has been dealt with, and no run is to start.
    if (const auto done = casebook::script::settleCommandLine("casebook-monkey", bad, args.help,
                                                              kHelp, args.options.assets)) {
        return *done;
    }
    // The monkey gets the keys and their opening values as data from the game's own list, so a key
    // added there is checked without a change here.
    for (const casebook::ProgressKey& key : casebook::progressKeys())
        args.options.progressKeys.push_back({key.key, key.openingValue});

    casebook::monkey::MonkeyReach reach;
    std::set<std::string> pictures;
    std::vector<uint64_t> failed;
    long events = 0, relaunches = 0;
    const auto started = std::chrono::steady_clock::now();
    // Run number run, counted from 0, uses this plus run: --seed 5 --runs 3 plays the seeds 5, 6
    // and 7.
    const uint64_t firstSeed = args.options.seed;
    for (uint64_t run = 0; run < args.runs; ++run) {
        // A fresh copy for each run, so that its seed and scratch folder do not carry over to the
        // next.
        casebook::monkey::MonkeyOptions options = args.options;
        options.seed = firstSeed + run;
        std::ostringstream script;
        casebook::monkey::MonkeyResult result;
        {
            // The folder object lives just for this block, so no run starts on the progress stored
            // by another. The script and the result are declared outside because they are read
            // after it is gone.
            const casebook::script::TemporaryFolder scratch("casebook-monkey");
            // An empty path means that the folder could not be made. That ends the whole program,
            // without the summary.
            if (scratch.path().empty()) {
                std::cerr << "casebook-monkey: cannot make a temporary folder\n";
                return 1;
            }
            options.scratch = scratch.path();
            result = casebook::monkey::runMonkey(options, casebook::createApplication, &script);
        }
        events += result.events;
        relaunches += result.relaunches;
        // reach and pictures gather over all the runs, while result.reach in the verbose line is
        // this run's alone.
        reach.add(result.reach);
        pictures.insert(result.tappedPictures.begin(), result.tappedPictures.end());
        if (args.verbose) {
            std::cout << "seed " << options.seed << ": " << result.events << " events, "
                      << result.simulatedSeconds << " s of game, " << result.relaunches
                      << " relaunches, at most " << result.mostNodes << " nodes; reached "
                      << result.reach.summary() << '\n';
        }
        // A run that passed is written only if it was the only one: with --runs 3 and no failure,
        // no file appears.
        const bool keepScript = !args.script.empty() && (!result.failure.empty() || args.runs == 1);
        if (keepScript) std::ofstream(args.script) << script.str();
        if (!result.failure.empty()) {
            failed.push_back(options.seed);
            // The replay asks for as many events as the run had reached, so it ends at the failure
            // instead of going on to the full count.
            std::cout << "FAILED seed " << options.seed << " at event " << result.events << ": "
                      << result.failure << "\n  replay: casebook-monkey --seed " << options.seed
                      << " --events " << result.events;
            // Without --frame the seed picks the frame, and the replay gets the same one from the
            // seed; a frame that was given has to be repeated.
            if (args.frameGiven) {
                std::cout << " --frame " << static_cast<int>(options.frame.width) << 'x'
                          << static_cast<int>(options.frame.height);
            }
            // The file name carries the seed, so the replays of several failures do not overwrite
            // each other.
            std::cout << " --script seed" << options.seed << ".sim\n";
        }
        // The game runs in this process, so a crash in a later run would take unflushed lines with
        // it.
        std::cout.flush();
    }
    // The steady clock does not jump when the system time is set. The span covers all the runs,
    // including the making of their folders.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The floor of 1e-9 s keeps the division from dividing by zero. The rate is cut to a whole
    // number: 5000 events in 2 s print as 2500 events/s.
    std::cout << "casebook-monkey: " << args.runs << " runs, " << events << " events, "
              << relaunches << " relaunches in " << seconds
              << " s: " << static_cast<long>(static_cast<double>(events) / std::max(seconds, 1e-9))
              << " events/s; " << failed.size() << " failed";
    // The failed seeds are listed again here, since their own lines may be far up in a long
    // output.
    for (const uint64_t seed : failed)
        std::cout << ' ' << seed;
    // Counts distinct names over all runs; a picture tapped in ten runs counts once.
    std::cout << "\npictures tapped: " << pictures.size();
    if (args.verbose) {
        for (const std::string& picture : pictures)
            std::cout << ' ' << picture;
        std::cout << "\nbuttons pressed:";
        for (const std::string& picture : reach.buttonsPressed)
            std::cout << ' ' << picture;
    }
    std::cout << "\nreached " << reach.summary() << '\n';
    return failed.empty() ? 0 : 1;
}
