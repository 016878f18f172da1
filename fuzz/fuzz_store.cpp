// The store file reader over any bytes: what it keeps of them writes back to text that it reads
// the same and finds nothing wrong with.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::StoreValues values;
    eng::parseStoreText(text, values);
    eng::StoreValues again;
    if (!eng::parseStoreText(eng::formatStoreText(values), again).none() || again != values) {
        std::abort();
    }
    return 0;
}
