#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/geometry.hpp"
#include "engine/platform/media/image.hpp"

namespace eng::media {

// Lays out and draws one line of text in a TrueType font of the asset pack, with FreeType. The
// platform measures labels with it and the renderer draws them with it, so a label's box is the
// size of what is drawn.
class TextRasterizer {
public:
    explicit TextRasterizer(Assets& assets);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The line's advance width and line height at `size` pixels; 0x0 when the font cannot be
    // used (logged once).
    Size measure(std::string_view font, float size, std::string_view text);
    // The line as white pixels with coverage alpha, sized as measure() says at `size`, rounded
    // up; nothing when the font cannot be used or the line is empty.
    std::optional<Image> render(std::string_view font, float size, std::string_view text);

private:
    struct Face;
    Face* face(std::string_view font);

    Assets& assets_;
    struct Library;
    std::unique_ptr<Library> library_;
    // A null entry remembers a font that could not be used.
    std::map<std::string, std::unique_ptr<Face>, std::less<>> faces_;
};

// The code points of UTF-8 text; a malformed byte stands for itself.
std::u32string decodeUtf8(std::string_view text);

}  // namespace eng::media
