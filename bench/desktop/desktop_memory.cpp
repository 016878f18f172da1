// casebook-desktop-memory: the peak resident size of the desktop host driven by a script on SDL's
// offscreen video driver (Mesa's software GL), through case 1 and through the ten cases in order,
// each in a process of its own, and the ratio of the two.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/driver.hpp"
#include "game/cases/case_table.hpp"
#include "tools/case_scripts/case_scripts.hpp"
#include "tools/script/temporary_folder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMiB = 300;
constexpr double kGoalRatio = 1.25;

// Runs the desktop host on the script; the child's peak resident size in MiB, or -1.
double peakMiB(const std::string& script, const fs::path& folder, const char* name) {
    const fs::path file = folder / (std::string(name) + ".sim");
    const fs::path store = folder / (std::string(name) + ".store");
    std::ofstream(file) << script;
    std::vector<std::string> words = {CASEBOOK_DESKTOP_PATH, "--script", file.string(), "--store",
                                      store.string()};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    // Linux counts ru_maxrss in KiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const casebook::script::TemporaryFolder scratch("casebook-memory");
    if (scratch.path().empty()) {
        std::perror("casebook-desktop-memory: no scratch folder");
        return 1;
    }
    const fs::path& folder = scratch.path();
    int cases = 0;
    const std::string all = casebook::bench::fullPlayThrough(&cases);
    const double one = peakMiB(casebook::bench::launchToSelect() +
                                   casebook::case_scripts::fromSelect(*casebook::caseRow(1), true),
                               folder, "case1");
    const double ten = peakMiB(all, folder, "cases");
    if (one < 0 || ten < 0) {
        std::fprintf(stderr, "casebook-desktop-memory: a run of %s failed\n",
                     CASEBOOK_DESKTOP_PATH);
        return 1;
    }
    std::printf("peak resident, case 1:        %.1f MiB\n", one);
    std::printf("peak resident, %d cases:      %.1f MiB (goal: under %.0f MiB)\n", cases, ten,
                kGoalMiB);
    std::printf("ratio of the two:             %.2f (goal: at most %.2f)\n", ten / one, kGoalRatio);
    return 0;
}
