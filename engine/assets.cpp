/*
 * Finds files by name under one root folder, reads them up to a size limit, and judges sounds,
 * fonts and PNG pictures by their first bytes. locate is the base: read, locateUsable and
 * pictureSize all get their path from it, so its check of the name covers them too. Answers about
 * a name, misses included, stay in maps for the life of the object, while read goes back to the
 * disk on each call. The free functions work only on numbers or bytes in memory.
 */
#include "engine/assets.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/log.hpp"

namespace eng {

std::optional<std::filesystem::path> Assets::locate(std::string_view name) const {
    auto known = requested_.find(name);
    if (known == requested_.end()) {
        // Names come from the game's own tables, but a name that could leave the pack folder is
        // refused all the same.
        const std::filesystem::path relative(name);
        bool inside = !name.empty() && relative.is_relative();
        // Judged part by part: "a/../b.png" is refused although it stays inside, while "a..b.png"
        // is a single part and passes.
        for (const auto& part : relative) {
            if (part == "..") inside = false;
        }
        // With an error code, a failed lookup counts as not found instead of throwing.
        std::error_code error;
        const bool found = inside && std::filesystem::is_regular_file(root_ / relative, error);
        // Refused and missing names are stored as well, so requested() lists them with false.
        known = requested_.emplace(std::string(name), found).first;
    }
    if (!known->second) {
        reportMissingAsset(name, "no such file in " + root_.string());
        return std::nullopt;
    }
    return root_ / std::filesystem::path(name);
}

std::optional<std::vector<uint8_t>> Assets::read(std::string_view name, size_t largest) const {
    const auto path = locate(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        reportMissingAsset(name, "cannot be opened");
        return std::nullopt;
    }
    // Counted as it is read: the size the folder reports may be out of date.
    std::vector<uint8_t> bytes;
    std::array<char, 16384> chunk{};
    // The last, short read sets the stream's fail state but still delivers bytes, hence the gcount
    // test: 20000 bytes arrive as 16384 and then 3616. An empty file gives an empty vector, not
    // nothing.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        const auto count = static_cast<size_t>(in.gcount());
        // bytes never outgrows largest, so the subtraction cannot wrap; adding count to the size
        // could, with the SIZE_MAX default. A file of exactly largest bytes passes.
        if (count > largest - bytes.size()) {
            reportMissingAsset(name, "larger than " + std::to_string(largest) + " bytes");
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk.begin(),
                     chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return bytes;
}

bool hasHeaderOf(FileKind kind, const std::vector<uint8_t>& head) {
    // The length test comes first, so a head shorter than the magic is refused without reading
    // past its end.
    auto starts = [&](std::string_view magic) {
        return head.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), head.begin(),
                          [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
    };
    switch (kind) {
        case FileKind::Sound:
            return starts("RIFF") || starts("OggS") || starts("ID3") ||
                   (head.size() >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
        case FileKind::Font:
            // The length is given because the literal starts with a zero byte; without it the view
            // would be empty and match every file.
            return starts(std::string_view("\0\1\0\0", 4)) || starts("true") || starts("OTTO") ||
                   starts("ttcf");
    }
    return false;
}

std::optional<std::filesystem::path> Assets::locateUsable(std::string_view name,
                                                          FileKind kind) const {
    auto path = locate(name);
    if (!path) return std::nullopt;
    auto known = usable_.find(name);
    if (known == usable_.end()) {
        std::ifstream in(*path, std::ios::binary);
        std::vector<uint8_t> head(12);
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        // Cut to what was read, so a short file is not judged on the zeros that filled the buffer.
        head.resize(static_cast<size_t>(in.gcount()));
        known = usable_.emplace(std::string(name), hasHeaderOf(kind, head)).first;
    }
    if (!known->second) {
        reportMissingAsset(
            name, kind == FileKind::Sound ? "not a readable sound" : "not a readable font");
        return std::nullopt;
    }
    return path;
}

std::optional<size_t> pictureBytes(uint32_t width, uint32_t height, uint32_t maxSide) {
    // A caller can lower the limit but not raise it above kMaxPictureSide.
    const uint32_t cap = std::min(maxSide, kMaxPictureSide);
    if (width == 0 || height == 0 || width > cap || height > cap) return std::nullopt;
    // Both sides within the cap: the product fits in 32 bits, and in size_t anywhere.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// Asks pictureBytes first, so the text and the rule cannot disagree. By default 20000x100 gives
// "20000x100 pixels, more than 16384 a side".
std::string pictureSizeFault(uint32_t width, uint32_t height, uint32_t maxSide) {
    if (pictureBytes(width, height, maxSide)) return {};
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return size + ": a picture without area";
    return size + ", more than " + std::to_string(std::min(maxSide, kMaxPictureSide)) + " a side";
}

std::optional<PngHeader> pngHeader(const std::vector<uint8_t>& bytes) {
    static constexpr std::array<uint8_t, 8> signature = {0x89, 'P',  'N',  'G',
                                                         '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height (big-endian).
    if (bytes.size() < 24 || !std::equal(signature.begin(), signature.end(), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    // Most significant byte first: 00 00 02 80 gives 640.
    auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    return PngHeader{be32(16), be32(20)};
}

std::optional<Size> pngSize(const std::vector<uint8_t>& bytes) {
    const auto header = pngHeader(bytes);
    if (!header || !pictureBytes(header->width, header->height)) return std::nullopt;
    // Allowed sides are small enough for a float to hold exactly.
    return Size{static_cast<float>(header->width), static_cast<float>(header->height)};
}

Size Assets::pictureSize(std::string_view name) {
    if (auto cached = sizes_.find(name); cached != sizes_.end()) return cached->second;
    Size size;
    if (const auto path = locate(name)) {
        std::ifstream in(*path, std::ios::binary);
        std::vector<uint8_t> header(24);
        in.read(reinterpret_cast<char*>(header.data()), 24);
        // A file under 24 bytes leaves a short header, which pngHeader refuses.
        header.resize(static_cast<size_t>(in.gcount()));
        if (const auto parsed = pngHeader(header); !parsed) {
            reportMissingAsset(name, "not a readable PNG picture");
        } else if (const std::string fault = pictureSizeFault(parsed->width, parsed->height);
                   !fault.empty()) {
            reportMissingAsset(name, fault);
        } else {
            size = {static_cast<float>(parsed->width), static_cast<float>(parsed->height)};
        }
    }
    // Failures are cached as 0x0 too, so a bad picture is opened only once.
    sizes_.emplace(std::string(name), size);
    return size;
}

}  // namespace eng
