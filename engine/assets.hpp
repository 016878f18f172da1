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
    // The full path of a file, or nothing (logged once) when it does not exist.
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

// Reads width and height from the header of a PNG file held in memory.
std::optional<Size> pngSize(const std::vector<uint8_t>& bytes);

}  // namespace eng
