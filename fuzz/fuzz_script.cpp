// The simulator's script reader, running the real game, over any text. Inputs that only ask for
// a great deal of simulated time are skipped: they are slow, not wrong.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/entry.hpp"
#include "game/common/game_state.hpp"
#include "tools/script/script_runner.hpp"
#include "tools/script/temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Of simulated time, counted in frames of the default step.
constexpr double kMostFrames = 3600;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

// Words as the script reader sees them, or a little more: quotes and escapes are dropped and a
// word ends at `#`, so a number is never missed.
std::vector<std::string> roughWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : ' ';
        if (isBlank(c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (c != '"' && c != '\\') {
            word += c;
        }
    }
    for (std::string& w : words) {
        if (const size_t hash = w.find('#'); hash != std::string::npos) w.erase(hash);
    }
    return words;
}

double numberIn(const std::string& word) {
    double value = 0;
    const auto [rest, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() ? std::fabs(value) : 0.0;
}

bool tooSlow(std::string_view text) {
    double frames = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const auto words = roughWords(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (words.size() < 2) continue;
        const std::string& command = words.front();
        if (command == "wait") frames += numberIn(words[1]) * 60;
        if (command == "frames") frames += numberIn(words[1]);
        if (command == "drag-picture") {
            frames += 300;
            for (size_t i = 2; i < words.size(); ++i)
                frames += numberIn(words[i]) / 4;
        }
        if (!(frames <= kMostFrames)) return true;
    }
    return false;
}

const fs::path& storeFile() {
    static const casebook::script::TemporaryFolder folder("fuzz_script");
    if (folder.path().empty()) std::abort();
    static const fs::path file = folder.path() / "store";
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (tooSlow(text)) return 0;
    std::error_code ignored;
    fs::remove(storeFile(), ignored);
    MUSIC = 1;
    casebook::script::Options options;
    options.assets = CASEBOOK_ASSET_DIR;
    options.store = storeFile();
    std::ostream discard(nullptr);
    casebook::script::ScriptRunner simulator(options, casebook::createApplication, discard,
                                             discard);
    std::istringstream script(text);
    simulator.run(script);
    return 0;
}
