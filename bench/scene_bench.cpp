// createScene of every scene of the game on the headless backend, where a build reads only the
// sizes from the PNG headers: cold, on a fresh backend that has read no header yet, and warm,
// with every header already read.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/benchmarks.hpp"
#include "bench/driver.hpp"
#include "engine/node.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/progress.hpp"
#include "game/frontend/HelloWorld.hpp"
#include "game/frontend/LevelScene.hpp"

namespace casebook::bench {
namespace {

using Factory = std::unique_ptr<eng::Scene> (*)();

struct Build {
    std::string name;
    Factory factory;
};

std::vector<Build> scenes() {
    std::vector<Build> builds = {{"HelloWorld", &HelloWorld::createScene},
                                 {"LevelScene", &LevelScene::createScene}};
    for (int n = kFirstCase; n <= kLastCase; ++n) {
        if (const Factory factory = caseSceneFactory(n)) {
            builds.push_back({"LevelScene" + std::to_string(n), factory});
        }
    }
    // PUZZLE SCENES: no table of the puzzle scenes by case number exists yet (each case's row
    // holds its own `puzzleScene`). Once game/puzzle/ or game/cases/ has one, add its scenes
    // here as "Puzzle" + N, as the case scenes are added above.
    return builds;
}

// CPU time of a build as a share of the 0.5 s fade, in percent.
void setFadeShare(benchmark::State& state, double cpu) {
    state.counters["fade%"] = 100 * cpu / (static_cast<double>(state.iterations()) * kFadeSeconds);
}

void buildWarm(benchmark::State& state, Factory factory) {
    Stage stage;
    factory();
    double cpu = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        auto scene = factory();
        benchmark::DoNotOptimize(scene.get());
        cpu += threadCpuSeconds() - start;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    setFadeShare(state, cpu);
}

void buildCold(benchmark::State& state, Factory factory) {
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        state.ResumeTiming();
        const double start = threadCpuSeconds();
        auto scene = factory();
        benchmark::DoNotOptimize(scene.get());
        cpu += threadCpuSeconds() - start;
        state.PauseTiming();
        scene.reset();
        stage.reset();
        state.ResumeTiming();
    }
    setFadeShare(state, cpu);
}

}  // namespace

void registerSceneBenchmarks() {
    for (const Build& build : scenes()) {
        benchmark::RegisterBenchmark(("build/headless_cold/" + build.name).c_str(), buildCold,
                                     build.factory)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("build/headless_warm/" + build.name).c_str(), buildWarm,
                                     build.factory)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace casebook::bench
