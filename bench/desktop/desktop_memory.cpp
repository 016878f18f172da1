// casebook-desktop-memory: the peak resident size of the desktop host driven by a script on SDL's
// offscreen video driver (Mesa's software GL), through case 1 and through the ten cases in order,
// each in a process of its own, and the ratio of the two; then the title on the pack and on the
// pack with the title's picture a file of a few bytes that claims 16384x16384 pixels.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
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

// Runs the desktop host on the script (and on `assets` when given); the child's peak resident
// size in MiB, or -1.
double peakMiB(const std::string& script, const fs::path& folder, const char* name,
               const fs::path& assets = {}) {
    const fs::path file = folder / (std::string(name) + ".sim");
    const fs::path store = folder / (std::string(name) + ".store");
    std::ofstream(file) << script;
    std::vector<std::string> words = {CASEBOOK_DESKTOP_PATH, "--script", file.string(), "--store",
                                      store.string()};
    if (!assets.empty()) words.insert(words.end(), {"--assets", assets.string()});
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

// The pack with `picture` replaced by the PNG seed of the fuzz corpus (hex) that claims
// 16384x16384 pixels and holds none; empty when the seed cannot be read.
fs::path packWithClaim(const fs::path& folder, const std::string& picture) {
    std::ifstream seed(CASEBOOK_CLAIM_SEED);
    std::string hex;
    for (char c; seed.get(c);) {
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    }
    if (hex.empty() || hex.size() % 2 != 0) return {};
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    const fs::path pack = folder / "pack";
    fs::create_directory(pack);
    for (const auto& entry : fs::directory_iterator(CASEBOOK_ASSET_DIR)) {
        if (entry.path().filename() != picture) {
            fs::create_symlink(entry.path(), pack / entry.path().filename());
        }
    }
    std::ofstream(pack / picture, std::ios::binary) << bytes;
    return pack;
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
    // Three seconds on the title, as a launch spends there.
    const std::string title = "wait 3\nexpect-scene HelloWorld\n";
    const double plainTitle = peakMiB(title, folder, "title");
    const fs::path claimPack = packWithClaim(folder, "tittle.png");
    const double claimTitle = claimPack.empty() ? -1 : peakMiB(title, folder, "claim", claimPack);
    if (one < 0 || ten < 0 || plainTitle < 0 || claimTitle < 0) {
        std::fprintf(stderr, "casebook-desktop-memory: a run of %s failed\n",
                     CASEBOOK_DESKTOP_PATH);
        return 1;
    }
    std::printf("peak resident, case 1:        %.1f MiB\n", one);
    std::printf("peak resident, %d cases:      %.1f MiB (goal: under %.0f MiB)\n", cases, ten,
                kGoalMiB);
    std::printf("ratio of the two:             %.2f (goal: at most %.2f)\n", ten / one, kGoalRatio);
    std::printf("peak resident, the title:     %.1f MiB\n", plainTitle);
    std::printf("the same, tittle.png a claim: %.1f MiB\n", claimTitle);
    std::printf("ratio of the two:             %.2f (goal: at most %.2f)\n",
                claimTitle / plainTitle, kGoalRatio);
    return 0;
}
