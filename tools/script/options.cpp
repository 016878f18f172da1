/*
 * Turns a host's argument words into a CommandLine and settles what must hold before a run starts.
 * Parsing returns its complaint as text, empty for success, and prints nothing; settleCommandLine
 * then takes that text and decides whether the program ends and with which status. openScript and
 * freshStore supply the script stream and a default store path, and report their own failures on
 * standard error.
 */
#include "tools/script/options.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace casebook::script {

namespace fs = std::filesystem;

bool parseFrame(std::string_view text, eng::Size& frame, unsigned largest) {
    // Splits at the first x, so "1024x768" gives 1024 and 768, while "10x20x30" fails because
    // "20x30" is not wholly a number.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    unsigned width = 0, height = 0;
    if (!parseWhole(text.substr(0, x), width) || !parseWhole(text.substr(x + 1), height)) {
        return false;
    }
    // `frame` is written only after this check, so a refused text leaves the caller's frame as it
    // was.
    if (width == 0 || height == 0 || width > largest || height > largest) return false;
    frame = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

std::string takeValue(const std::vector<std::string_view>& words, size_t& at,
                      std::string_view& name, std::string_view& value) {
    name = words[at];
    // Only the first equals sign splits: "--store=a=b" gives the value "a=b", and "--store=" gives
    // an empty value without taking the next word. The value must be cut out before `name` is
    // shortened.
    if (const size_t equals = name.find('='); equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
    } else if (at + 1 < words.size()) {
        // Advancing `at` keeps the caller's loop from reading the value as a word of its own. The
        // next word is taken even if it starts with a dash.
        value = words[++at];
    } else {
        return std::string(name) + " needs a value";
    }
    return {};
}

namespace {

// What makes `path` no place for a store file: it is empty, names a folder or lies under
// something that is not a folder. What it cannot tell (a folder it may not look into) is left to
// the store.
std::string storePathProblem(const fs::path& path) {
    if (path.empty()) return "--store wants a file name, not an empty one";
    const std::string named = "--store \"" + path.string() + "\"";
    std::error_code error;
    // A path ending in a slash has no filename, so it counts as a folder even when nothing exists
    // there.
    if (!path.has_filename() || fs::is_directory(path, error)) return named + " names a folder";
    // Climbs to the nearest ancestor that exists; missing folders on the way are accepted.
    for (fs::path up = path.parent_path(); !up.empty(); up = up.parent_path()) {
        const fs::file_type type = fs::status(up, error).type();
        if (type == fs::file_type::directory || type == fs::file_type::none) break;
        if (type != fs::file_type::not_found) {
            return named + " lies under \"" + up.string() + "\", which is not a folder";
        }
        // The root is its own parent, so without this the climb would never end.
        if (up == up.parent_path()) break;
    }
    return {};
}

}  // namespace

std::string parseCommandLine(int argc, char** argv, CommandLine& line, unsigned largestFrame,
                             const ExtraOptions& extra) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // Parsing goes on after help, so a later bad word is still returned as an error.
        if (word == "--help" || word == "-h") {
            line.help = true;
            continue;
        }
        if (word == "-" || !word.starts_with('-')) {
            if (line.script) return "more than one script";
            line.script = std::string(word);
            continue;
        }
        if (!word.starts_with("--")) return "unknown option " + std::string(word);
        std::string_view name, value;
        // Runs before the name is looked up, so an unknown option as the last word is told it
        // needs a value.
        if (auto bad = takeValue(words, i, name, value); !bad.empty()) return bad;
        if (name == "--assets") {
            line.options.assets = fs::path(value);
        } else if (name == "--store") {
            if (auto bad = storePathProblem(fs::path(value)); !bad.empty()) return bad;
            line.store = fs::path(value);
        } else if (name == "--frame") {
            if (!parseFrame(value, line.options.frame, largestFrame)) {
                return "--frame wants WIDTHxHEIGHT in pixels, not " + std::string(value);
            }
        } else if (name == "--dt") {
            double dt = 0;
            // The negated comparison also refuses NaN, which `dt < 1e-6` would let through.
            if (!parseWhole(value, dt) || !(dt >= 1e-6) || dt > 10) {
                return "--dt wants a number of seconds from 0.000001 to 10, not " +
                       std::string(value);
            }
            // Host options are looked up last, so an entry in `extra` cannot replace a built-in
            // name.
            line.options.dt = dt;
        } else if (const auto own = extra.find(name); own != extra.end()) {
            if (auto bad = own->second(value); !bad.empty()) return bad;
        } else {
            return "unknown option " + std::string(name);
        }
    }
    return {};
}

std::optional<int> settleCommandLine(std::string_view program, const std::string& bad, bool help,
                                     std::string_view helpText, const fs::path& assets) {
    // An error outranks help, and help comes before the folder check so that it works without
    // assets.
    if (!bad.empty()) {
        std::cerr << program << ": " << bad << " (see --help)\n";
        return kUsageError;
    }
    if (help) {
        std::cout << helpText;
        return 0;
    }
    std::error_code error;
    if (!fs::is_directory(assets, error)) {
        std::cerr << program << ": no asset folder " << assets << '\n';
        return kUsageError;
    }
    return std::nullopt;
}

std::istream* openScript(std::string_view program, const std::string& name, std::ifstream& file) {
    if (name == "-") return &std::cin;
    // The returned pointer refers to the caller's `file`, which must outlive its use.
    file.open(name);
    if (!file) {
        std::cerr << program << ": cannot read script " << name << ": " << std::strerror(errno)
                  << '\n';
        return nullptr;
    }
    return &file;
}

std::optional<fs::path> freshStore(std::string_view program,
                                   std::optional<TemporaryFolder>& folder) {
    // Replacing a folder already held here deletes that one with its contents.
    folder.emplace(program);
    if (folder->path().empty()) {
        std::cerr << program << ": cannot make a temporary folder: " << std::strerror(errno)
                  << '\n';
        return std::nullopt;
    }
    return folder->path() / "store";
}

}  // namespace casebook::script
