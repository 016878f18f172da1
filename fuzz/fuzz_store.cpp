// The store file reader over any bytes: what it accepts writes back to text it reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::StoreValues values;
    if (!eng::parseStoreText(text, values).empty()) return 0;
    eng::StoreValues again;
    if (!eng::parseStoreText(eng::formatStoreText(values), again).empty() || again != values) {
        std::abort();
    }
    return 0;
}
