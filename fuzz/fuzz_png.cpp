// The PNG header reader over any bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/assets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    constexpr auto kMaxSide = static_cast<float>(eng::kMaxPictureSide);
    if (const auto found = eng::pngSize(bytes)) {
        // Every size it gives is one a sprite can use.
        if (!(found->width >= 1 && found->width <= kMaxSide && found->height >= 1 &&
              found->height <= kMaxSide)) {
            std::abort();
        }
    }
    return 0;
}
