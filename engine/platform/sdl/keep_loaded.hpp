#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace eng::sdl {

// Under the leak checker: every library loaded so far stays mapped to the end of the process.
// SDL unloads the GL and sound drivers it loaded before the process ends, but the memory those
// drivers keep for good is still allocated: once their globals are unmapped nothing points at it
// and the checker reports it, without a name, as a leak. Kept mapped, it stays reachable.
inline void keepLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    // Outside the walk: dlopen takes the loader's lock that the walk holds.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace eng::sdl
