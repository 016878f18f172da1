#pragma once

// The command line the simulator's programs and the desktop host share.

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/geometry.hpp"
#include "tools/script/script_runner.hpp"
#include "tools/script/temporary_folder.hpp"

namespace casebook::script {

constexpr int kUsageError = 2;

// Reads all of `text` as a number.
template <class T>
bool parseWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end;
}

// WIDTHxHEIGHT in pixels, each side from 1 to `largest`.
bool parseFrame(std::string_view text, eng::Size& frame, unsigned largest);

// Takes the value of `--name VALUE` or `--name=VALUE` at `words[at]`, moving `at` past it and
// leaving the bare name in `name`; returns what is wrong.
std::string takeValue(const std::vector<std::string_view>& words, size_t& at,
                      std::string_view& name, std::string_view& value);

struct CommandLine {
    Options options;
    std::optional<std::filesystem::path> store;
    std::optional<std::string> script;
    bool help = false;
};

// A host's own option: takes the value and returns what is wrong with it.
using ExtraOptions = std::map<std::string_view, std::function<std::string(std::string_view)>>;

// Reads --assets, --frame (sides up to `largestFrame`), --store (a file: not empty, not a
// folder, not under something that is not a folder), --dt, --help and one script word, besides
// `extra`; returns what is wrong.
std::string parseCommandLine(int argc, char** argv, CommandLine& line, unsigned largestFrame,
                             const ExtraOptions& extra = {});

// What every program does first: reports a bad command line, prints `help` or finds the
// asset folder missing. Returns the exit status when the program is done already.
std::optional<int> settleCommandLine(std::string_view program, const std::string& bad, bool help,
                                     std::string_view helpText,
                                     const std::filesystem::path& assets);

// The script called `name` ("-" is standard input), opened into `file` when it is a file; null,
// reported on standard error, when it cannot be read.
std::istream* openScript(std::string_view program, const std::string& name, std::ifstream& file);

// The store file of a run that names none: "store" in a fresh temporary folder, which `folder`
// then holds and removes at the end; nullopt, reported on standard error, when none can be made.
std::optional<std::filesystem::path> freshStore(std::string_view program,
                                                std::optional<TemporaryFolder>& folder);

}  // namespace casebook::script
