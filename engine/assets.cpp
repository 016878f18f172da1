#include "engine/assets.hpp"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/log.hpp"

namespace eng {

std::optional<std::filesystem::path> Assets::locate(std::string_view name) const {
    // Names come from the game's own tables, but a name that could leave the pack folder is
    // refused all the same.
    const std::filesystem::path relative(name);
    bool inside = !name.empty() && relative.is_relative();
    for (const auto& part : relative) {
        if (part == "..") inside = false;
    }
    std::error_code error;
    const auto path = root_ / relative;
    const bool found = inside && std::filesystem::is_regular_file(path, error);
    requested_.insert_or_assign(std::string(name), found);
    if (!found) {
        reportMissingAsset(name, "no such file in " + root_.string());
        return std::nullopt;
    }
    return path;
}

std::optional<std::vector<uint8_t>> Assets::read(std::string_view name) const {
    const auto path = locate(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        reportMissingAsset(name, "cannot be opened");
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::optional<Size> pngSize(const std::vector<uint8_t>& bytes) {
    static constexpr std::array<uint8_t, 8> signature = {0x89, 'P',  'N',  'G',
                                                         '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height (big-endian).
    if (bytes.size() < 24 || !std::equal(signature.begin(), signature.end(), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    const uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

Size Assets::pictureSize(std::string_view name) {
    if (auto cached = sizes_.find(name); cached != sizes_.end()) return cached->second;
    Size size;
    if (const auto path = locate(name)) {
        std::ifstream in(*path, std::ios::binary);
        std::vector<uint8_t> header(24);
        in.read(reinterpret_cast<char*>(header.data()), 24);
        header.resize(static_cast<size_t>(in.gcount()));
        if (const auto parsed = pngSize(header)) {
            size = *parsed;
        } else {
            reportMissingAsset(name, "not a readable PNG picture");
        }
    }
    sizes_.emplace(std::string(name), size);
    return size;
}

}  // namespace eng
