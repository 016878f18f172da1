#pragma once

// Runs casebook-sim scripts in the test process and reads back what they traced: the timed
// events ("T <seconds> <event>") and the node trees of each `dump`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "game/app/entry.hpp"
#include "tools/script/script_runner.hpp"

namespace simtrace {

namespace fs = std::filesystem;

// The lines of one `dump`, the scene's own line first.
using Dump = std::vector<std::string>;

struct Event {
    double at = 0;
    std::string what;
};

// The value of `key=` on a dump line: "(X,Y)" for positions, a word otherwise.
inline std::string attr(const std::string& line, std::string_view key) {
    const std::string marker = " " + std::string(key) + "=";
    const size_t start = line.find(marker);
    if (start == std::string::npos) return {};
    const size_t from = start + marker.size();
    return line.substr(from, line.find(' ', from) - from);
}

struct Point {
    double x = std::nan("");
    double y = std::nan("");
};

inline Point pos(const std::string& line) {
    Point p;
    std::sscanf(attr(line, "pos").c_str(), "(%lf,%lf)", &p.x, &p.y);
    return p;
}

// The dump lines of the nodes that show `picture`, in drawing order.
inline std::vector<std::string> showing(const Dump& dump, std::string_view picture) {
    const std::string quoted = "\"" + std::string(picture) + "\"";
    std::vector<std::string> lines;
    for (const std::string& line : dump) {
        if (line.find(quoted) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

inline std::string first(const std::vector<std::string>& lines) {
    return lines.empty() ? "" : lines[0];
}

// The dump lines of the nodes at a position ("(X,Y)"), in drawing order.
inline std::vector<std::string> at(const Dump& dump, std::string_view where) {
    std::vector<std::string> lines;
    for (const std::string& line : dump) {
        if (attr(line, "pos") == where) lines.push_back(line);
    }
    return lines;
}

// The text of the label at a position ("(X,Y)"), or "".
inline std::string labelAt(const Dump& dump, std::string_view where) {
    for (const std::string& line : at(dump, where)) {
        if (line.find("Label text=\"") == std::string::npos) continue;
        const size_t open = line.find("text=\"") + 6;
        return line.substr(open, line.find('"', open) - open);
    }
    return "";
}

// What the game's case scenes trace and show, for reading their runs.
inline constexpr const char* kClick = "effect \"Button Tap.wav\"";
inline constexpr const char* kFind = "effect \"Correct_tap.mp3\"";
inline constexpr const char* kMiss = "effect \"Wrong_tap.wav\"";
inline constexpr const char* kClue = "effect \"ClueSound.wav\"";
inline constexpr const char* kNextGroup = "effect \"fire.mp3\"";
// A frame and a bit: events a script expects at a time come within it.
inline constexpr double kTick = 0.02;
// An event's time, within a tick of the one a script expects.
#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, simtrace::kTick)

// The clock's and the score's labels.
inline std::string clockOf(const Dump& dump) {
    return labelAt(dump, "(204,74)");
}
inline std::string scoreOf(const Dump& dump) {
    return labelAt(dump, "(204,28)");
}

struct Play {
    int code = 0;
    std::string errors;
    std::string trace;
    std::vector<Event> events;
    std::vector<Dump> dumps;
    // For each dump, the time of the last event before it (0 before the first), and its name
    // ("" for a bare `dump`).
    std::vector<double> dumpTimes;
    std::vector<std::string> dumpNames;

    std::vector<double> times(std::string_view what) const {
        std::vector<double> found;
        for (const Event& event : events) {
            if (event.what == what) found.push_back(event.at);
        }
        return found;
    }
    size_t count(std::string_view what) const { return times(what).size(); }
    // The first time of `what` at or after `from`; NaN when there is none.
    double next(std::string_view what, double from = 0) const {
        for (double t : times(what)) {
            if (t >= from - 1e-9) return t;
        }
        return std::nan("");
    }
    // The last time of `what` at or before `until`; NaN when there is none.
    double last(std::string_view what, double until) const {
        double found = std::nan("");
        for (double t : times(what)) {
            if (t <= until + 1e-9) found = t;
        }
        return found;
    }
    std::vector<std::string> starting(std::string_view head) const {
        std::vector<std::string> found;
        for (const Event& event : events) {
            if (event.what.starts_with(head)) found.push_back(event.what);
        }
        return found;
    }
    size_t countStarting(std::string_view head) const { return starting(head).size(); }
    bool mentions(std::string_view text) const { return trace.find(text) != std::string::npos; }
    std::vector<std::string> scenes() const {
        std::vector<std::string> names;
        for (const std::string& event : starting("scene "))
            names.push_back(event.substr(6));
        return names;
    }
    const Dump& dump(size_t i) const {
        static const Dump none;
        return i < dumps.size() ? dumps[i] : none;
    }
    // The dump of that name (the first, if there are several); an empty one, and a failure,
    // when there is none.
    const Dump& dump(std::string_view name) const {
        for (size_t i = 0; i < dumps.size(); ++i) {
            if (dumpNames[i] == name) return dumps[i];
        }
        ADD_FAILURE() << "no dump named " << name;
        static const Dump none;
        return none;
    }
};

inline void parse(Play& play) {
    std::istringstream lines(play.trace);
    std::string line;
    std::string name;
    while (std::getline(lines, line)) {
        if (line.starts_with("T ")) {
            const size_t space = line.find(' ', 2);
            play.events.push_back({std::stod(line.substr(2, space - 2)), line.substr(space + 1)});
            // `dump "NAME"` names the tree that follows; names in scripts need no escapes.
            const std::string& what = play.events.back().what;
            if (what.starts_with("dump \"") && what.ends_with('"')) {
                name = what.substr(6, what.size() - 7);
            }
            continue;
        }
        if (line.starts_with("Scene") || play.dumps.empty()) {
            play.dumps.emplace_back();
            play.dumpTimes.push_back(play.events.empty() ? 0.0 : play.events.back().at);
            play.dumpNames.push_back(std::exchange(name, {}));
        }
        play.dumps.back().push_back(line);
    }
}

// The scripts of tests/scripts, one after the other, as one script. A script that cannot be
// read becomes a line the simulator rejects, so the run fails naming it.
inline std::string scripts(const std::vector<std::string>& names) {
    const fs::path folder = fs::path(__FILE__).parent_path().parent_path() / "scripts";
    std::string text;
    for (const std::string& name : names) {
        std::ifstream in(folder / name);
        if (!in) {
            text += "no-such-script \"" + name + "\"\n";
            continue;
        }
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

// One launch of the game on the headless backend, driven by `script`.
inline Play run(const std::string& script, const fs::path& store,
                const fs::path& assets = CASEBOOK_ASSET_DIR) {
    casebook::script::Options options;
    options.assets = assets;
    options.store = store;
    std::ostringstream trace, errors;
    casebook::script::ScriptRunner simulator(options, casebook::createApplication, trace, errors);
    std::istringstream in(script);
    Play play;
    play.code = simulator.run(in);
    play.errors = errors.str();
    play.trace = trace.str();
    parse(play);
    return play;
}

// The store file's entries after its header line: "KEY<TAB>VALUE".
inline std::vector<std::string> storedLines(const fs::path& store) {
    std::ifstream in(store);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace simtrace
