/*
 * Measures and draws a line of text by walking its glyphs with a pen that moves by kerning and
 * advance. Both operations share that walk and a cache of opened fonts, differing in whether
 * glyphs are only loaded or also rendered. A cached face remembers its current size, so a call has
 * to set the size before it reads metrics or glyphs. Drawing measures first, which gives it both
 * the image size and a face set to the right size.
 */
#include "engine/platform/media/text.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.hpp"

namespace eng::media {
namespace {

// Sizes are set in 26.6 fixed point at 72 dpi, so one point of the engine is one pixel here.
FT_F26Dot6 fixed(float size) {
    // A size of 12.5 becomes 800 units of 1/64 pixel.
    return static_cast<FT_F26Dot6>(std::lround(static_cast<double>(size) * 64.0));
}

float pixels(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

}  // namespace

struct TextRasterizer::Library {
    FT_Library handle = nullptr;
    Library() {
        // A failed start leaves a null handle, which face() treats like an unreadable font.
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

struct TextRasterizer::Face {
    std::vector<uint8_t> bytes;  // FreeType reads the font from here for as long as the face lives
    FT_Face handle = nullptr;
    // No real size is negative, so -1 makes the first setSize() reach FreeType.
    FT_F26Dot6 size = -1;
    ~Face() {
        // The destructor body runs before the members are destroyed, so the face is closed while
        // its bytes still exist.
        if (handle) FT_Done_Face(handle);
    }
    bool setSize(float pixelSize) {
        const FT_F26Dot6 wanted = fixed(pixelSize);
        if (wanted == size) return true;
        if (FT_Set_Char_Size(handle, 0, wanted, 72, 72) != 0) return false;
        // Recorded only after FreeType accepted it, so a refused size is tried again next time.
        size = wanted;
        return true;
    }
};

// The lead byte tells how many bytes follow, and each of those adds six bits. For C3 A9 one byte
// follows: C3 & 1F is 3, and (3 << 6) | 29 gives E9, the code point of é.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xe  ? 2
                          : (lead >> 3) == 0x1e ? 3
                                                : -1;
        // A sequence cut off by the end of the text is invalid, which also keeps the loop below
        // inside the text.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        char32_t code = extra <= 0 ? lead : lead & (0x3fu >> extra);
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3fu);
        }
        if (!valid) {
            out += static_cast<char32_t>(lead);
            // Only the lead byte is consumed, so the bytes after it are decoded afresh and a valid
            // character among them survives.
            ++i;
            continue;
        }
        out += code;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TextRasterizer::TextRasterizer(Assets& assets)
    : assets_(assets), library_(std::make_unique<Library>()) {}

TextRasterizer::~TextRasterizer() {
    // Faces belong to the FreeType library and have to be closed before it is.
    faces_.clear();
}

// Opens a font on first use and caches the outcome, failure included, so a bad font is read and
// reported once. The pointer stays valid until the rasterizer is destroyed, because entries are
// not removed before then.
TextRasterizer::Face* TextRasterizer::face(std::string_view font) {
    if (const auto found = faces_.find(font); found != faces_.end()) return found->second.get();
    std::unique_ptr<Face> made;
    if (auto bytes = assets_.read(font)) {
        made = std::make_unique<Face>();
        made->bytes = std::move(*bytes);
        if (!library_->handle ||
            FT_New_Memory_Face(library_->handle, made->bytes.data(),
                               static_cast<FT_Long>(made->bytes.size()), 0, &made->handle) != 0) {
            made.reset();
            reportMissingAsset(font, "not a font FreeType can read");
        }
    }
    return faces_.emplace(std::string(font), std::move(made)).first->second.get();
}

namespace {

// Walks the text's glyphs with kerning, calling `draw` with each loaded glyph and the pen
// position (26.6 fixed point) where it starts; a glyph that fails to load is skipped. Returns
// the pen after the last glyph.
template <class Draw>
FT_Pos forEachGlyph(FT_Face face, std::string_view text, FT_Int32 loadFlags, const Draw& draw) {
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(face);
    for (const char32_t code : decodeUtf8(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        // Kerning needs two real glyphs; index 0 is FreeType's missing glyph.
        if (kerning && previous && glyph) {
            FT_Vector delta{};
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &delta);
            pen += delta.x;
        }
        previous = glyph;
        if (FT_Load_Glyph(face, glyph, loadFlags) != 0) continue;
        draw(face->glyph, pen);
        pen += face->glyph->advance.x;
    }
    return pen;
}

}  // namespace

Size TextRasterizer::measure(std::string_view font, float size, std::string_view text) {
    Face* f = face(font);
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!f || !(size > 0) || !f->setSize(size)) return {};
    const FT_Pos advance =
        forEachGlyph(f->handle, text, FT_LOAD_DEFAULT, [](FT_GlyphSlot, FT_Pos) {});
    const FT_Size_Metrics& metrics = f->handle->size->metrics;
    // The descender is normally negative, so subtracting it adds the part below the baseline: 14
    // and -4 give a height of 18.
    return {pixels(advance), pixels(metrics.ascender - metrics.descender)};
}

std::optional<Image> TextRasterizer::render(std::string_view font, float size,
                                            std::string_view text) {
    // Also sets the face to this size, which the metrics and the glyph walk below depend on.
    const Size box = measure(font, size, text);
    Face* f = face(font);
    if (!f || !(box.width > 0) || !(box.height > 0)) return std::nullopt;
    Image image;
    image.width = static_cast<int>(std::ceil(box.width));
    image.height = static_cast<int>(std::ceil(box.height));
    image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
    // Every pixel is white from the start and only alpha varies, so blended edges do not pick up a
    // dark fringe.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    }
    const int baseline = static_cast<int>(std::lround(pixels(f->handle->size->metrics.ascender)));
    forEachGlyph(f->handle, text, FT_LOAD_RENDER, [&](FT_GlyphSlot slot, FT_Pos pen) {
        const FT_Bitmap& bitmap = slot->bitmap;
        const int left = static_cast<int>(std::lround(pixels(pen))) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline while rows count down: baseline 14 and
        // bitmap_top 10 start the glyph at row 4.
        const int top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + static_cast<int>(row);
            // A glyph can reach outside the measured box, for example when it leans past its
            // advance, so pixels outside the image are skipped.
            if (y < 0 || y >= image.height) continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + static_cast<int>(column);
                if (x < 0 || x >= image.width) continue;
                const uint8_t coverage =
                    bitmap.buffer[static_cast<size_t>(row) *
                                      static_cast<size_t>(std::abs(bitmap.pitch)) +
                                  column];
                uint8_t& alpha =
                    image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                static_cast<size_t>(x)) *
                                   4 +
                               3];
                // Where neighbouring glyphs overlap the stronger coverage stays, so the empty
                // corner of one does not erase the other.
                alpha = std::max(alpha, coverage);
            }
        }
    });
    return image;
}

}  // namespace eng::media
