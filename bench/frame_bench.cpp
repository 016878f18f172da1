// One headless frame of the busiest states of the game, reached by playing the game's scripts
// in the simulator and then stepped here, one frame per iteration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "bench/benchmarks.hpp"
#include "bench/driver.hpp"
#include "engine/director.hpp"
#include "engine/node.hpp"
#include "engine/particles.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/case_layout.hpp"
#include "tools/case_scripts/case_scripts.hpp"

namespace casebook::bench {
namespace {

struct FrameState {
    // The script from launch to the state.
    std::string setup;
    // The frames a run steps: the state lasts at least that long.
    int frames = 0;
    // Before each frame: what the player does in it.
    std::function<void(int frame)> input;
    // Whether the state is what the benchmark claims it is, checked before the first frame and
    // after the last; empty when it is.
    std::function<std::string()> check;
};

// Particles alive in the running scene.
size_t liveParticles() {
    size_t count = 0;
    if (const eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        scene->visitInDrawOrder([&](const eng::Node& node) {
            if (const auto* system = dynamic_cast<const eng::ParticleSystem*>(&node)) {
                count += system->particles().size();
            }
        });
    }
    return count;
}

bool showing(std::string_view picture) {
    bool found = false;
    if (const eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        scene->visitInDrawOrder([&](const eng::Node& node) {
            if (node.pictureName() == picture && node.isVisible()) found = true;
        });
    }
    return found;
}

std::string runningScene() {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene ? scene->layerName() : "";
}

void stepFrames(benchmark::State& state, const FrameState& frames) {
    std::string bad, failed;
    size_t particles = 0;
    double cpu = 0;
    const bool ok = simulate(
        frames.setup,
        [&] {
            if (frames.check) bad = frames.check();
            if (!bad.empty()) return;
            particles = liveParticles();
            auto* director = eng::Director::getInstance();
            const double step = static_cast<double>(kFrame) / 1e6;
            int frame = 0;
            const double start = threadCpuSeconds();
            for (auto _ : state) {
                if (frames.input) frames.input(frame);
                director->mainLoop(step);
                ++frame;
            }
            cpu = threadCpuSeconds() - start;
            if (frames.check) bad = frames.check();
        },
        failed);
    if (!ok || !bad.empty()) {
        if (bad.empty()) bad = "the script to the state failed: " + failed;
        state.SkipWithError(bad.c_str());
        return;
    }
    state.counters["particles"] = static_cast<double>(particles);
    // CPU time of a frame as a share of the 60 Hz frame, in percent.
    state.counters["budget%"] =
        100 * cpu / (static_cast<double>(state.iterations()) * kFrameBudgetSeconds);
}

void registerFrame(const std::string& name, FrameState frames) {
    const int count = frames.frames;
    benchmark::RegisterBenchmark(
        name.c_str(),
        [frames = std::move(frames)](benchmark::State& state) { stepFrames(state, frames); })
        ->Iterations(count)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// Case 1's busiest state: the frames while all its sparkles run.
FrameState caseOneSparkles() {
    return {caseOneMidSearch(), 30, {}, [] {
                return liveParticles() > 0 && runningScene() == "LevelScene1"
                           ? std::string()
                           : "no sparkle runs in case 1";
            }};
}

// Case 1's jail, from the jail's backdrop coming up to the last frame before the change to
// the level select.
FrameState caseOneJail() {
    std::string setup =
        readScript("case1_open.sim").value_or("") + readScript("case1_search.sim").value_or("");
    setup += "tap-picture \"suspect_arrest_Arrest_btn.png\" 2\nwait 0.55\n";
    return {setup, 330, {}, [] {
                return showing("jail_bg.png") && runningScene() == "LevelScene1"
                           ? std::string()
                           : "case 1 is not in its jail";
            }};
}

// The piece that the puzzle script made from the case's row picks up first, held 1 s after
// the hand-over and moved round a small circle, one move a frame.
std::optional<FrameState> puzzleMidDrag(const CaseLayout& row) {
    const PuzzleLayout* puzzle = row.puzzle();
    if (!puzzle) return std::nullopt;
    const eng::Vec2 held = puzzle->startPositions[case_scripts::kProbePiece - 1];
    // The puzzle scene runs 1.1 s after the third clue.
    const std::string setup = launchToSelect() + case_scripts::open(row) +
                              case_scripts::search(row) + "wait 2.1\ndown " +
                              case_scripts::point(held) + "\n";
    const std::string scene = "Puzzle" + std::to_string(row.caseNumber);
    return FrameState{
        setup, 600,
        [held](int frame) {
            const float turn = static_cast<float>(frame) * 0.1f;
            const eng::Vec2 pixel =
                boardToFrame(held.x + 30 * std::cos(turn), held.y + 30 * std::sin(turn));
            eng::Director::getInstance()->touch(0, eng::TouchPhase::Moved, pixel);
        },
        [scene] {
            return runningScene() == scene ? std::string() : "the puzzle " + scene + " is not on";
        }};
}

}  // namespace

void registerFrameBenchmarks() {
    registerFrame("frame/case1_mid_search_sparkles", caseOneSparkles());
    registerFrame("frame/case1_jail", caseOneJail());
    for (const CaseLayout* row : caseTable()) {
        if (auto drag = puzzleMidDrag(*row)) {
            registerFrame("frame/puzzle" + std::to_string(row->caseNumber) + "_mid_drag",
                          std::move(*drag));
        }
    }
}

}  // namespace casebook::bench
