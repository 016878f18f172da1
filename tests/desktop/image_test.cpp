// The picture decoder on real files of every kind libpng writes: none may be refused as too short
// for its size, however well it compresses.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/media/image.hpp"
#include "tests/desktop/desktop_support.hpp"

namespace casebook::desktop_test {
namespace {

struct Kind {
    const char* name;
    int colourType;
    int depth;
};

// Every colour type at every bit depth the format allows.
const struct {
    const char* name;
    int colourType;
    std::vector<int> depths;
} kKinds[] = {
    {"grey", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
    {"rgb", PNG_COLOR_TYPE_RGB, {8, 16}},
    {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    {"grey+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
    {"rgba", PNG_COLOR_TYPE_RGBA, {8, 16}},
};

int channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGBA:
            return 4;
        default:
            return 1;
    }
}

// A PNG written by libpng at its best compression, with rows of zeros (deflate's best case) or
// of noise.
std::vector<uint8_t> writePicture(const Kind& kind, uint32_t width, uint32_t height,
                                  bool interlaced, bool noise) {
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep data, size_t size) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(size_t{1} << kind.depth);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        // A full palette, so that every index the noise makes is in it.
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), 128};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    const size_t rowBytes =
        (static_cast<size_t>(width) * static_cast<size_t>(channels(kind.colourType) * kind.depth) +
         7) /
        8;
    std::vector<uint8_t> pixels(rowBytes * height);
    std::mt19937 random(7);
    for (uint8_t& byte : pixels)
        byte = noise ? static_cast<uint8_t>(random()) : 0;
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = pixels.data() + rowBytes * y;
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

TEST(PictureDecode, EveryKindOfRealPictureDecodes) {
    struct Case {
        Kind kind;
        uint32_t width, height;
        bool noise;
    };
    std::vector<Case> cases;
    for (const auto& [name, colourType, depths] : kKinds) {
        for (const int depth : depths) {
            // Sides under 8 leave some of Adam7's passes empty.
            for (const auto& [width, height, noise] :
                 std::vector<std::tuple<uint32_t, uint32_t, bool>>{
                     {1, 1, false}, {3, 5, false}, {37, 19, false}, {37, 19, true}}) {
                cases.push_back({{name, colourType, depth}, width, height, noise});
            }
        }
    }
    // The ones that inflate the most for their file, flat: the fewest bits a pixel over the most
    // rows, and the most bits a pixel, which zlib packs at 1020:1, next to deflate's limit, also
    // in narrow rows, where filter bytes and Adam7's pass rows count.
    cases.push_back({{"grey", PNG_COLOR_TYPE_GRAY, 1}, 8, 16384, false});
    cases.push_back({{"grey", PNG_COLOR_TYPE_GRAY, 1}, 1024, 1024, false});
    cases.push_back({{"rgba", PNG_COLOR_TYPE_RGBA, 16}, 1024, 1024, false});
    cases.push_back({{"rgba", PNG_COLOR_TYPE_RGBA, 16}, 8, 16384, false});
    for (const Case& c : cases) {
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.kind.name) + " " + std::to_string(c.kind.depth) + "-bit " +
                         (interlaced ? "Adam7 " : "") + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + (c.noise ? " noise" : " flat"));
            const auto file = writePicture(c.kind, c.width, c.height, interlaced, c.noise);
            ASSERT_FALSE(file.empty());
            eng::media::Decoding decoding;
            const auto image = eng::media::decodePng(file, &decoding);
            ASSERT_TRUE(image) << decoding.why;
            EXPECT_EQ(image->width, static_cast<int>(c.width));
            EXPECT_EQ(image->height, static_cast<int>(c.height));
            EXPECT_EQ(decoding.allocated, size_t{c.width} * c.height * 4);
            // Rows of zeros are transparent where the kind has alpha.
            const bool alpha = (c.kind.colourType & PNG_COLOR_MASK_ALPHA) != 0;
            if (!c.noise) {
                EXPECT_EQ(image->opaque, !alpha);
            }
        }
    }
}

// The size rule goes by the header that libpng reads, wherever it stands: libpng reads past a
// chunk ahead of it.
TEST(PictureDecode, AShortFileIsRefusedWhateverChunkComesBeforeItsHeader) {
    for (const bool chunkFirst : {false, true}) {
        SCOPED_TRACE(chunkFirst ? "a chunk before the header" : "the header first");
        eng::media::Decoding decoding;
        EXPECT_FALSE(eng::media::decodePng(pngClaiming(16384, 16384, chunkFirst), &decoding));
        EXPECT_EQ(decoding.allocated, 0u);
        EXPECT_NE(decoding.why.find("bytes can hold"), std::string::npos) << decoding.why;
    }
}

}  // namespace
}  // namespace casebook::desktop_test
