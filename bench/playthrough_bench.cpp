// The whole game in the simulator: every case that can be played through, one after the
// other from launch, as simulated seconds per CPU second.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/benchmarks.hpp"
#include "bench/driver.hpp"
#include "engine/director.hpp"

namespace casebook::bench {
namespace {

void playThrough(benchmark::State& state) {
    int cases = 0;
    const std::string script = fullPlayThrough(&cases);
    eng::Micros simulated = 0;
    for (auto _ : state) {
        std::string error;
        if (!simulate(
                script, [&] { simulated = eng::Director::getInstance()->clock(); }, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["cases"] = cases;
    state.counters["simulated_s"] = static_cast<double>(simulated) / 1e6;
    // Simulated seconds per CPU second: how many times faster than real time.
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(simulated) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

void registerPlayThroughBenchmarks() {
    benchmark::RegisterBenchmark("game/play_through", playThrough)->Unit(benchmark::kMillisecond);
}

}  // namespace casebook::bench
