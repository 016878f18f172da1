// The PNG header reader and the picture decoder over any bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/assets.hpp"
#include "engine/platform/media/image.hpp"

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
    // A pixel inflates from at least one bit, and deflate gives at most 1032 bytes for one, so no
    // file makes the decoder allocate more than 32 * 1032 RGBA bytes for each of its own.
    eng::media::Decoding decoding;
    const auto image = eng::media::decodePng(bytes, &decoding);
    if (decoding.allocated > size * 32 * 1032) std::abort();
    if (image && image->rgba.size() !=
                     static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4) {
        std::abort();
    }
    return 0;
}
