/*
 * Holds one borrowed pointer to the installed platform; asking for the platform while that pointer
 * is null aborts the process.
 */
#include "engine/platform.hpp"

#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {
Platform* gPlatform = nullptr;
}

Platform& platform() {
    if (!gPlatform) {
        std::fputs("casebook: no platform installed\n", stderr);
        std::abort();
    }
    return *gPlatform;
}

void setPlatform(Platform* p) {
    gPlatform = p;
}
bool hasPlatform() {
    return gPlatform != nullptr;
}

}  // namespace eng
