#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace eng::media {

// RGBA pixels, 8 bits a channel, rows from the top, straight (not premultiplied) alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* pixel(int x, int y) const {
        return rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

// Any PNG (palette, grey, 16-bit, with or without alpha) as RGBA; nothing when it is not one.
std::optional<Image> decodePng(const std::vector<uint8_t>& bytes);
std::optional<Image> readPng(const std::filesystem::path& file);
bool writePng(const std::filesystem::path& file, const Image& image);

}  // namespace eng::media
