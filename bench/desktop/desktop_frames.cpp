// casebook-desktop-frames: the desktop host's play loop on the title, in a window on the display,
// for some seconds: the frames it shows a second and the process's CPU time a second, against
// sixty frames' worth of the frame benchmark's CPU time for the title, measured in the same run.
// Meant for a display whose swap does not wait for it (Xvfb: `xvfb-run -a`).

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/driver.hpp"
#include "hosts/desktop/play.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalFramesPerSecond = 61;
constexpr double kGoalCpuRatio = 1.2;
// The title's slides are over by then, and its pictures decoded.
constexpr double kWarmUpSeconds = 4;

bool unset(const char* variable) {
    const char* value = std::getenv(variable);
    return !value || !*value;
}

// The number after `"key": ` in the text, from its first occurrence.
std::optional<double> numberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + at + key.size() + 3, &end);
    if (end == text.c_str() + at + key.size() + 3) return std::nullopt;
    return value;
}

// The frame benchmark's CPU time of one title frame at 1024x768, in seconds, drawn into memory
// as it always runs; nothing when it cannot be run or read.
std::optional<double> frameBenchCpuSeconds() {
    std::vector<std::string> words = {
        CASEBOOK_FRAME_BENCH_PATH, "--benchmark_filter=^title/1024/768", "--benchmark_format=json"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"SDL_VIDEODRIVER=offscreen"};
    for (char** v = environ; *v; ++v) {
        if (std::strncmp(*v, "SDL_VIDEODRIVER=", 16) != 0) variables.emplace_back(*v);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string json;
    if (failed == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
            json.append(buffer, static_cast<size_t>(n));
    }
    close(output[0]);
    int status = 0;
    if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    const auto cpu = numberAfter(json, "cpu_time");
    if (!cpu || json.find("\"time_unit\": \"ms\"") == std::string::npos) return std::nullopt;
    return *cpu / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--seconds" && i + 1 < argc && std::atof(argv[i + 1]) > 0) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: casebook-desktop-frames [--seconds N]\n");
            return 2;
        }
    }
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "casebook-desktop-frames: no display; run it on one whose swap does not wait "
                     "for it, e.g. xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's llvmpipe draws on threads of its own, which the benchmark's CPU time (its thread's)
    // leaves out and the process's takes in: on the calling thread alone the two count the same
    // work. Another setting is taken as given, and the ratio then compares unlike figures.
    setenv("LP_NUM_THREADS", "0", 0);

    const std::optional<double> frameCpu = frameBenchCpuSeconds();
    if (!frameCpu) {
        std::fprintf(stderr, "casebook-desktop-frames: no figure from %s\n",
                     CASEBOOK_FRAME_BENCH_PATH);
        return 1;
    }

    std::string pattern = (fs::temp_directory_path() / "casebook-frames-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("casebook-desktop-frames: no scratch folder");
        return 1;
    }
    const fs::path folder = pattern;
    double started = -1, from = 0, to = 0, cpuFrom = 0, cpuTo = 0;
    long frames = -1;
    const int status = casebook::desktop_host::play(
        {CASEBOOK_ASSET_DIR, folder / "store", {1024, 768}}, std::cerr, [&](double now) {
            if (started < 0) started = now;
            if (frames < 0) {
                if (now - started < kWarmUpSeconds) return true;
                from = now;
                cpuFrom = casebook::bench::processCpuSeconds();
                frames = 0;
                return true;
            }
            ++frames;
            if (now - from < seconds) return true;
            to = now;
            cpuTo = casebook::bench::processCpuSeconds();
            return false;
        });
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (status != 0 || !(to > from)) {
        std::fprintf(stderr, "casebook-desktop-frames: the window closed before the end\n");
        return 1;
    }

    const double wall = to - from;
    const double perSecond = static_cast<double>(frames) / wall;
    const double cpuPerSecond = (cpuTo - cpuFrom) / wall;
    const double sixty = 60 * *frameCpu;
    std::printf("LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
    std::printf("frame benchmark, title at 1024x768: %.2f ms CPU a frame; 60 frames: %.0f ms\n",
                *frameCpu * 1000, sixty * 1000);
    std::printf("title in a 1024x768 window, %.1f s:\n", wall);
    std::printf("  frames shown a second:       %.1f (goal: at most %.0f)\n", perSecond,
                kGoalFramesPerSecond);
    std::printf("  CPU time a second:           %.0f ms = %.2f x 60 frames (goal: at most %.1f)\n",
                cpuPerSecond * 1000, cpuPerSecond / sixty, kGoalCpuRatio);
    return 0;
}
