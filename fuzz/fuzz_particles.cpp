// The particle property-list reader over any text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/particles.hpp"

namespace {

bool finite(float value) {
    return std::isfinite(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::EmitterConfig config;
    // Rejected text ends the run here: the checks below bind only configurations that the reader
    // accepted.
    if (!eng::parseEmitterConfig(text, config)) return 0;
    // What the emitter later divides by and loops over must be sane.
    const float fields[] = {config.duration,      config.lifespan,      config.lifespanVariance,
                            config.angle,         config.angleVariance, config.speed,
                            config.speedVariance, config.gravity.x,     config.gravity.y,
                            config.startSize,     config.finishSize,    config.startColor[3]};
    for (const float field : fields) {
        // NaN and both infinities abort, which is how the fuzzer learns of a failure.
        if (!finite(field)) std::abort();
    }
    // The bounds are inclusive: 0 and 2000 particles pass, while -1 and 2001 abort. The negated
    // comparison would also catch a NaN lifespan, for which `<` is false.
    if (config.maxParticles < 0 || config.maxParticles > 2000 || !(config.lifespan >= 0.01f)) {
        std::abort();
    }
    return 0;
}
