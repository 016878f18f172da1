/*
 * Builds simulator scripts as plain text and runs them against the real game, with a headless
 * stage for code that needs a director but no script. The script builders only join strings, so a
 * bad command shows up when `simulate` runs the result. `simulate` feeds the text through
 * `ScriptWithEnd`, whose end-of-input hook lets a benchmark work while the session is still alive.
 * Its store file and the stage's share one scratch folder under different names.
 */
#include "bench/driver.hpp"

#include <sys/resource.h>
#include <time.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "engine/glview.hpp"
#include "game/app/entry.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/common/progress.hpp"
#include "tools/case_scripts/case_scripts.hpp"
#include "tools/script/script_runner.hpp"
#include "tools/script/temporary_folder.hpp"

namespace casebook::bench {
namespace {

namespace fs = std::filesystem;

// A folder of this process, for the store files of its runs; removed at exit.
const fs::path& scratchFolder() {
    // Declared before `path`, which is computed from it. An empty folder path falls back to the
    // system's temporary directory.
    static const script::TemporaryFolder folder("casebook-bench");
    static const fs::path path = folder.path().empty() ? fs::temp_directory_path() : folder.path();
    return path;
}

// Throws away what is written to it.
class NullBuffer : public std::streambuf {
protected:
    // Returning eof here would mark the write as failed and set the stream's badbit; `not_eof`
    // gives another value even when `c` is eof.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<std::string> readScript(std::string_view name) {
    std::ifstream file(fs::path(CASEBOOK_SCRIPT_DIR) / name);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    std::string script = text.str();
    // Callers append further commands directly, so a last line without a newline would fuse with
    // the next one. An empty file stays empty.
    if (!script.empty() && script.back() != '\n') script += '\n';
    return script;
}

std::string launchToSelect() {
    std::string script;
    for (int n = kFirstCase + 1; n <= lastCase(); ++n) {
        script += "set " + unlockKey(n) + " " + std::to_string(openingValue(n)) + "\n";
    }
    // Case 1's launch sets no key.
    return script + case_scripts::launch(*caseRow(kFirstCase));
}

std::string caseOneMidSearch() {
    std::string script = readScript("case1_open.sim").value_or("");
    for (int k = 1; k <= 6; ++k) {
        // The literal 0 pads a single digit: k = 3 gives `L1_object_03.png`.
        script += "tap-picture \"L1_object_0" + std::to_string(k) + ".png\"\n";
    }
    return script + "tap-picture \"full_hint_dragon_eye.png\"\nframes 3\n";
}

std::string toPuzzleFade(int caseNumber) {
    const CaseLayout* row = caseRow(caseNumber);
    if (!row) return {};
    // The third clue's popup hands over to the puzzle 0.5 s after its tap.
    return casebook::case_scripts::launch(*row) + casebook::case_scripts::open(*row) +
           casebook::case_scripts::search(*row) + "wait 0.5\n";
}

std::string fullPlayThrough(int* played) {
    std::string script = launchToSelect();
    for (const CaseLayout* row : caseTable())
        script += case_scripts::fromSelect(*row, true);
    if (played) *played = static_cast<int>(caseTable().size());
    return script;
}

ScriptWithEnd::ScriptWithEnd(std::string text, std::function<void()> atEnd)
    : text_(std::move(text)), atEnd_(std::move(atEnd)) {
    // The get area is the whole of `text_`, so `underflow` is reached only once every character is
    // consumed. The pointers refer to the member's own buffer, so `text_` must not change
    // afterwards.
    setg(text_.data(), text_.data(), text_.data() + text_.size());
}

ScriptWithEnd::int_type ScriptWithEnd::underflow() {
    if (!ended_) {
        // Set before the call, because a stream may ask again after eof, and `atEnd_` must run
        // only once.
        ended_ = true;
        if (atEnd_) atEnd_();
    }
    return traits_type::eof();
}

bool simulate(const std::string& script, const std::function<void()>& atEnd, std::string& error) {
    script::Options options;
    options.assets = CASEBOOK_ASSET_DIR;
    options.store = scratchFolder() / "store";
    std::error_code ignored;
    // Each run starts without the store of the previous one, so saved progress can't leak between
    // iterations.
    fs::remove(options.store, ignored);
    NullBuffer nothing;
    std::ostream trace(&nothing);
    std::ostringstream errors;
    ScriptWithEnd text(script, atEnd);
    std::istream in(&text);
    script::ScriptRunner simulator(options, createApplication, trace, errors);
    const bool ok = simulator.run(in) == 0;
    error = errors.str();
    return ok;
}

eng::Vec2 boardToFrame(float x, float y) {
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    // Scales by the visible size: x = `kBoardWidth` / 2 lands at half the visible width, whatever
    // the frame's aspect.
    return director->getOpenGLView()->glToFrame(
        {visible.width / kBoardWidth * x, visible.height / kBoardHeight * y});
}

Stage::Stage()
    : dir_(scratchFolder()),
      runtime_(std::make_unique<eng::Runtime>(std::make_unique<eng::headless::HeadlessPlatform>(
          CASEBOOK_ASSET_DIR, dir_ / "stage-store", eng::Size{1024, 768}))) {
    // The view has to be set before `getOpenGLView` is used to give it the design size.
    eng::Director& director = runtime_->director();
    director.setOpenGLView(runtime_->platform().createGLView("Casebook"));
    director.getOpenGLView()->setDesignResolutionSize(kBoardWidth, kBoardHeight,
                                                      eng::ResolutionPolicy::FixedHeight);
}

Stage::~Stage() = default;

}  // namespace casebook::bench
