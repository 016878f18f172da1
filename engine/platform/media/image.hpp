#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets.hpp"

namespace eng::media {

// RGBA pixels, 8 bits a channel, rows from the top, straight (not premultiplied) alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Every pixel's alpha is 255, so drawing it at full opacity needs no blending.
    bool opaque = false;

    const uint8_t* pixel(int x, int y) const {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

// How a decode went, for a caller that reports or accounts for it.
struct Decoding {
    // The largest side allowed, within the picture-size rule (eng::pictureBytes).
    uint32_t maxSide = kMaxPictureSide;
    // Out: why nothing came of it.
    std::string why;
    // Out: the pixel bytes allocated, whatever came of it.
    size_t allocated = 0;
};

// Any PNG (palette, grey, 16-bit, interlaced or not, with or without alpha) as RGBA; nothing when
// it is not one, when the picture-size rule refuses its size or when the file is too short to
// hold that many pixels even at deflate's best ratio. Both are checked from the header before
// any pixel is allocated.
std::optional<Image> decodePng(const std::vector<uint8_t>& bytes, Decoding* decoding = nullptr);
std::optional<Image> readPng(const std::filesystem::path& file);
bool writePng(const std::filesystem::path& file, const Image& image);

}  // namespace eng::media
