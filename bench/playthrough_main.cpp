// casebook-playthrough: plays every playable case through in the simulator, once, in a
// process of its own, and prints the simulated time, the CPU time it took and the peak
// resident size of the process.

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/driver.hpp"
#include "engine/director.hpp"

namespace {

// In MiB; Linux counts ru_maxrss in KiB.
double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    int cases = 0;
    const std::string script = casebook::bench::fullPlayThrough(&cases);
    if (argc > 1 && std::strcmp(argv[1], "--script") == 0) {
        std::fputs(script.c_str(), stdout);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "usage: casebook-playthrough [--script]\n");
        return 2;
    }
    eng::Micros simulated = 0;
    std::string error;
    const double start = casebook::bench::processCpuSeconds();
    const bool ok = casebook::bench::simulate(
        script, [&] { simulated = eng::Director::getInstance()->clock(); }, error);
    const double cpu = casebook::bench::processCpuSeconds() - start;
    if (!ok) {
        std::fprintf(stderr, "casebook-playthrough: the play-through failed:\n%s", error.c_str());
        return 1;
    }
    const double seconds = static_cast<double>(simulated) / 1e6;
    std::printf("cases played:      %d\n", cases);
    std::printf("simulated seconds: %.1f\n", seconds);
    std::printf("CPU seconds:       %.3f\n", cpu);
    std::printf("speed:             %.0fx real time (goal: over 1000x)\n", seconds / cpu);
    std::printf("peak resident:     %.1f MiB (goal: under 64 MiB)\n", peakResidentMiB());
    return 0;
}
