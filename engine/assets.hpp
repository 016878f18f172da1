#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.hpp"

namespace eng {

// What a file is used as, for the check of its first bytes.
enum class FileKind { Sound, Font };

// Whether a file starting with these bytes can be of the kind: a RIFF, Ogg or MP3 (ID3 tag or
// frame sync) sound; a TrueType, OpenType or collection font.
bool hasHeaderOf(FileKind kind, const std::vector<uint8_t>& head);

// The game's files (pictures, sounds, particle files, fonts), found by name in one folder.
class Assets {
public:
    explicit Assets(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    // The full path of a file, or nothing (logged once) when it does not exist. The answer for a
    // name is remembered: the pack does not change while the game runs.
    std::optional<std::filesystem::path> locate(std::string_view name) const;
    // The bytes of a file; nothing (logged once) when it is missing or larger than `largest`.
    std::optional<std::vector<uint8_t>> read(std::string_view name,
                                             size_t largest = SIZE_MAX) const;
    // As locate, but also nothing (logged once) when the file does not start as a file of the
    // kind does. Cached by name.
    std::optional<std::filesystem::path> locateUsable(std::string_view name, FileKind kind) const;
    // The pixel size from the picture's PNG header; 0x0 (logged once) when the file is
    // missing or not a PNG. Cached by name.
    Size pictureSize(std::string_view name);
    // Every name asked for since the start, for tools that check a pack is complete.
    const std::map<std::string, bool, std::less<>>& requested() const { return requested_; }

private:
    std::filesystem::path root_;
    std::map<std::string, Size, std::less<>> sizes_;
    mutable std::map<std::string, bool, std::less<>> usable_;
    mutable std::map<std::string, bool, std::less<>> requested_;
};

// The picture-size rule of every path that reads or decodes a picture: no side may be 0 or
// larger than kMaxPictureSide (or than a smaller limit, such as the GL's largest texture). A
// picture outside it is a missing picture: nothing is allocated for its pixels.
inline constexpr uint32_t kMaxPictureSide = 16384;
// The bytes of the picture's RGBA pixels, or nothing when the rule refuses its size.
std::optional<size_t> pictureBytes(uint32_t width, uint32_t height,
                                   uint32_t maxSide = kMaxPictureSide);
// Why the rule refuses a size, for the log line; empty when it does not.
std::string pictureSizeFault(uint32_t width, uint32_t height, uint32_t maxSide = kMaxPictureSide);

// Width and height from the header of a PNG file held in memory, whatever they are.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
};
std::optional<PngHeader> pngHeader(const std::vector<uint8_t>& bytes);
// The header's size when the picture-size rule allows it.
std::optional<Size> pngSize(const std::vector<uint8_t>& bytes);

}  // namespace eng
