// createScene of every scene of the game on the headless backend, where a build reads only the
// sizes from the PNG headers: cold, on a fresh backend that has read no header yet, and warm,
// with every header already read.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/benchmarks.hpp"
#include "bench/driver.hpp"
#include "bench/scenes.hpp"

namespace casebook::bench {
namespace {

using Factory = SceneFactory;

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
    for (const SceneBuild& build : sceneBuilds()) {
        benchmark::RegisterBenchmark(("build/headless_cold/" + build.name).c_str(), buildCold,
                                     build.factory)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("build/headless_warm/" + build.name).c_str(), buildWarm,
                                     build.factory)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace casebook::bench
