#include "bench/driver.hpp"

#include <stdlib.h>
#include <time.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "engine/glview.hpp"
#include "game/app/entry.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/common/progress.hpp"
#include "hosts/sim/simulator.hpp"

namespace casebook::bench {
namespace {

namespace fs = std::filesystem;

// A folder of this process under the temporary folder, for the store files of its runs.
const fs::path& scratchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "casebook-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return fs::temp_directory_path();
        return fs::path(pattern);
    }();
    return folder;
}

// Throws away what is written to it.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::optional<std::string> readScript(std::string_view name) {
    std::ifstream file(fs::path(CASEBOOK_SCRIPT_DIR) / name);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    std::string script = text.str();
    if (!script.empty() && script.back() != '\n') script += '\n';
    return script;
}

std::optional<std::string> caseScript(int caseNumber, std::string_view part) {
    for (const char* format : {"case%d_", "case%02d_"}) {
        std::array<char, 16> head{};
        std::snprintf(head.data(), head.size(), format, caseNumber);
        if (auto script = readScript(std::string(head.data()) + std::string(part) + ".sim")) {
            return script;
        }
    }
    return std::nullopt;
}

std::string openCaseFromSelect(int caseNumber) {
    std::string script;
    for (int page = kFirstCase; page < caseNumber; ++page)
        script += "tap-picture \"next.png\"\n";
    script += "tap-picture \"Level_" + std::to_string(caseNumber) + ".png\"\n";
    script += "wait 0.6\n";
    script += "expect-scene LevelScene" + std::to_string(caseNumber) + "\n";
    return script;
}

std::string launchToSelect() {
    std::string script;
    for (int n = kFirstCase + 1; n <= kLastCase; ++n) {
        script += "set " + unlockKey(n) + " " + std::to_string(openingValue(n)) + "\n";
    }
    return script + "wait 3\ntap-picture \"Main_PLAY.png\"\nwait 1\nexpect-scene LevelScene\n";
}

std::string caseOneMidSearch() {
    std::string script = readScript("case1_open.sim").value_or("");
    for (int k = 1; k <= 6; ++k) {
        script += "tap-picture \"L1_object_0" + std::to_string(k) + ".png\"\n";
    }
    return script + "tap-picture \"full_hint_dragon_eye.png\"\nframes 3\n";
}

bool casePlayable(int caseNumber) {
    return caseSceneFactory(caseNumber) != nullptr && caseScript(caseNumber, "search") &&
           caseScript(caseNumber, "arrest_right");
}

// The win up to the return to the level select; some cases' scripts go on into the next case,
// which the play-through opens itself.
std::string untilLevelSelect(std::string script) {
    constexpr std::string_view back = "expect-scene LevelScene\n";
    if (const auto at = script.rfind(back); at != std::string::npos) {
        script.erase(at + back.size());
    }
    return script;
}

std::string casePlay(int caseNumber) {
    if (!casePlayable(caseNumber)) return {};
    std::string script = openCaseFromSelect(caseNumber) + *caseScript(caseNumber, "search");
    if (auto puzzle = caseScript(caseNumber, "puzzle")) script += *puzzle;
    return script + untilLevelSelect(*caseScript(caseNumber, "arrest_right"));
}

std::string fullPlayThrough(int* played) {
    std::string script = launchToSelect();
    int count = 0;
    for (int n = kFirstCase; n <= kLastCase; ++n) {
        if (!casePlayable(n)) continue;
        script += casePlay(n);
        ++count;
    }
    if (played) *played = count;
    return script;
}

ScriptWithEnd::ScriptWithEnd(std::string text, std::function<void()> atEnd)
    : text_(std::move(text)), atEnd_(std::move(atEnd)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
}

ScriptWithEnd::int_type ScriptWithEnd::underflow() {
    if (!ended_) {
        ended_ = true;
        if (atEnd_) atEnd_();
    }
    return traits_type::eof();
}

bool simulate(const std::string& script, const std::function<void()>& atEnd, std::string& error) {
    sim::Options options;
    options.assets = CASEBOOK_ASSET_DIR;
    options.store = scratchFolder() / "store";
    std::error_code ignored;
    fs::remove(options.store, ignored);
    NullBuffer nothing;
    std::ostream trace(&nothing);
    std::ostringstream errors;
    ScriptWithEnd text(script, atEnd);
    std::istream in(&text);
    sim::Simulator simulator(options, createApplication, trace, errors);
    const bool ok = simulator.run(in) == 0;
    error = errors.str();
    return ok;
}

eng::Vec2 boardToFrame(float x, float y) {
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    return director->getOpenGLView()->glToFrame(
        {visible.width / kBoardWidth * x, visible.height / kBoardHeight * y});
}

Stage::Stage() : dir_(scratchFolder()) {
    platform_ = std::make_unique<eng::headless::HeadlessPlatform>(
        CASEBOOK_ASSET_DIR, dir_ / "stage-store", eng::Size{1024, 768});
    director_ = std::make_unique<eng::Director>(*platform_);
    director_->setOpenGLView(platform_->createGLView("Casebook"));
    director_->getOpenGLView()->setDesignResolutionSize(kBoardWidth, kBoardHeight,
                                                        eng::ResolutionPolicy::FixedHeight);
}

Stage::~Stage() {
    director_.reset();
    eng::setPlatform(nullptr);
    platform_.reset();
}

}  // namespace casebook::bench
