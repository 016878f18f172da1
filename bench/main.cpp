// casebook_bench: the frame, scene-build and play-through benchmarks of the game (see
// bench/README.md).

#include <benchmark/benchmark.h>

#include "bench/benchmarks.hpp"

int main(int argc, char** argv) {
    casebook::bench::registerFrameBenchmarks();
    casebook::bench::registerSceneBenchmarks();
    casebook::bench::registerPlayThroughBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
