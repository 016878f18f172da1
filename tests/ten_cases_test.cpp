// The whole game from a fresh store: every case won in order through the level select, and
// the files such runs ask for, held against the asset manifest.

#include <gtest/gtest.h>
#include <stdio.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "game/common/game_state.hpp"
#include "support/sim_trace.hpp"

namespace {

namespace fs = std::filesystem;

using simtrace::attr;
using simtrace::Play;
using simtrace::showing;

struct CaseRun {
    int n;
    // What follows the case's thumbnail tap, up to the level select after the right arrest.
    std::vector<std::string> scripts;
    // What the right arrest stores, or nothing.
    const char* unlockWrite;
    bool puzzle;
    // The scripts go on from the level select into the next case.
    bool opensNext = false;
};

const std::array<CaseRun, 10> kCases = {{
    {1, {"case1_search.sim", "case1_arrest_right.sim"}, "store set Unlock_2 1002", false},
    {2,
     {"case2_search.sim", "case2_puzzle.sim", "case2_arrest_right.sim"},
     "store set Unlock_3 1003",
     true},
    {3,
     {"case3_search.sim", "case3_puzzle.sim", "case3_arrest_right.sim"},
     "store set Unlock_4 1004",
     true},
    {4,
     {"case04_search.sim", "case04_puzzle.sim", "case04_arrest_right.sim"},
     "store set Unlock_5 1005",
     true,
     true},
    {5,
     {"case05_search.sim", "case05_puzzle.sim", "case05_arrest_right.sim"},
     "store set Unlock_6 1006",
     true,
     true},
    {6,
     {"case06_search.sim", "case06_puzzle.sim", "case06_arrest_right.sim"},
     "store set Unlock_7 1007",
     true,
     true},
    {7,
     {"case07_search.sim", "case07_puzzle.sim", "case07_arrest_right.sim"},
     "store set Unlock_8 1008",
     true},
    {8, {"case08_search.sim", "case08_arrest_right.sim"}, "store set Unlock_9 1009", false},
    {9,
     {"case09_search.sim", "case09_puzzle.sim", "case09_arrest_right.sim"},
     "store set Unlock_10 10010",
     true},
    {10, {"case10_search.sim", "case10_arrest_right.sim"}, nullptr, false},
}};

// Launch, title and level select; then for each case the pager from case 1 to it, its
// thumbnail, its scripts, and a dump of the level select it returns to, where the case's
// scripts do not do that themselves.
std::string tenCasesScript() {
    std::string text = simtrace::scripts({"launch_to_select.sim"}) + "dump\n";
    bool opened = false;
    for (const CaseRun& c : kCases) {
        const std::string n = std::to_string(c.n);
        if (!opened) {
            for (int page = 1; page < c.n; ++page)
                text += "tap-picture \"next.png\"\n";
            text +=
                "tap-picture \"Level_" + n + ".png\"\nwait 0.6\nexpect-scene LevelScene" + n + "\n";
        }
        for (const std::string& script : c.scripts)
            text += simtrace::scripts({script});
        opened = c.opensNext;
        if (!opened) text += "expect-scene LevelScene\ndump\n";
    }
    return text;
}

class TenCases : public simtrace::GameRunTest<> {
protected:
    fs::path path(const char* name) const { return scratch() / name; }
};

TEST_F(TenCases, AFreshStoreWinsEveryCaseInOrder) {
    const Play run = simtrace::run(tenCasesScript(), path("store"));
    ASSERT_EQ(run.code, 0) << run.errors;

    std::vector<std::string> scenes = {"HelloWorld", "LevelScene"};
    std::vector<std::string> writes, stored;
    for (const CaseRun& c : kCases) {
        scenes.push_back("LevelScene" + std::to_string(c.n));
        if (c.puzzle) scenes.push_back("Puzzle" + std::to_string(c.n));
        scenes.push_back("LevelScene");
        if (c.unlockWrite) writes.push_back(c.unlockWrite);
    }
    EXPECT_EQ(run.scenes(), scenes);
    EXPECT_EQ(run.starting("store set"), writes);
    EXPECT_EQ(simtrace::storedLines(path("store")),
              (std::vector<std::string>{"Unlock_10\t10010", "Unlock_2\t1002", "Unlock_3\t1003",
                                        "Unlock_4\t1004", "Unlock_5\t1005", "Unlock_6\t1006",
                                        "Unlock_7\t1007", "Unlock_8\t1008", "Unlock_9\t1009"}));

    // After `won` wins the level select opens cases 1 to won + 1 (all ten after the last).
    const std::vector<double> selects = run.times("scene LevelScene");
    ASSERT_EQ(selects.size(), kCases.size() + 1);
    for (size_t won = 0; won < selects.size(); ++won) {
        SCOPED_TRACE("after " + std::to_string(won) + " wins");
        std::vector<std::string> locks;
        for (size_t d = 0; d < run.dumps.size() && locks.empty(); ++d) {
            if (run.dumpTimes[d] >= selects[won]) locks = showing(run.dumps[d], "lock.png");
        }
        ASSERT_EQ(locks.size(), 9u);
        for (size_t k = 2; k <= 10; ++k) {
            EXPECT_EQ(attr(locks[k - 2], "opacity"), k <= won + 1 ? "0" : "255") << "case " << k;
        }
    }
    EXPECT_EQ(run.trace.find(" missing "), std::string::npos) << run.trace;
}

// The names `casebook-assetgen MANIFEST --list` prints, one a line.
std::vector<std::string> manifestNames() {
    const fs::path manifest =
        fs::path(__FILE__).parent_path().parent_path() / "assets" / "manifest.txt";
    const std::string command =
        std::string("'") + CASEBOOK_ASSETGEN_PATH + "' '" + manifest.string() + "' --list";
    std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), &pclose);
    std::vector<std::string> names;
    if (!out) return names;
    std::string line;
    for (int ch = fgetc(out.get()); ch != EOF; ch = fgetc(out.get())) {
        if (ch != '\n') {
            line += static_cast<char>(ch);
        } else if (!line.empty()) {
            names.push_back(line);
            line.clear();
        }
    }
    return names;
}

// Every file the game asks for while it is run on a pack that holds only the manifest's files
// is found there: an asked-for file outside the manifest shows as "missing" in the trace.
// Beside the ten cases, launches of case 1 reach the dialogs, the settings, the hint meter,
// the game over and the wrong arrest.
TEST_F(TenCases, NoRunAsksForAFileOutsideTheManifest) {
    const std::vector<std::string> names = manifestNames();
    ASSERT_GT(names.size(), 700u);
    const fs::path pack = path("pack");
    fs::create_directory(pack);
    for (const std::string& name : names) {
        const fs::path built = fs::path(CASEBOOK_ASSET_DIR) / name;
        ASSERT_TRUE(fs::exists(built)) << name << " is listed but not built";
        std::error_code failed;
        fs::create_symlink(built, pack / name, failed);
        ASSERT_FALSE(failed) << name << ": " << failed.message();
    }

    std::vector<std::string> launches = {tenCasesScript()};
    for (std::initializer_list<std::string> extra :
         {std::initializer_list<std::string>{"case1_open.sim", "case1_dialogs.sim"},
          {"case1_open.sim", "case1_settings.sim"},
          {"case1_open.sim", "case1_hint.sim"},
          {"case1_open.sim", "case1_clock.sim", "case1_gameover_home.sim"},
          {"case1_open.sim", "case1_search.sim", "case1_arrest_wrong.sim"}}) {
        launches.push_back(simtrace::scripts(extra));
    }
    int launch = 0;
    for (const std::string& script : launches) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        const Play run = simtrace::run(script, path("store") += std::to_string(launch++), pack);
        ASSERT_EQ(run.code, 0) << run.errors;
        EXPECT_TRUE(run.starting("missing ").empty())
            << ::testing::PrintToString(run.starting("missing "));
    }
}

}  // namespace
