/*
 * Converts between PNG data and tightly packed RGBA pixels through libpng's simplified API. A
 * decode reads the header, applies the size rule, allocates, reads the pixels and last looks for
 * transparency. Reading a file only loads its bytes and passes them to that decode.
 */
#include "engine/platform/media/image.hpp"

#include <png.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace eng::media {

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes, Decoding* decoding) {
    Decoding ignored;
    Decoding& report = decoding ? *decoding : ignored;
    auto fail = [&](std::string why) -> std::optional<Image> {
        report.why = std::move(why);
        return std::nullopt;
    };
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Reads the header chunks only.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        return fail("not a readable PNG picture");
    }
    const auto size = pictureBytes(png.width, png.height, report.maxSide);
    if (!size) {
        // A successful begin leaves libpng state behind that only a finished read releases, so
        // giving up here has to free it.
        png_image_free(&png);
        return fail(pictureSizeFault(png.width, png.height, report.maxSide));
    }
    // Taken before the next line replaces the source format with the requested one.
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(*size);
    // Counted before the pixels are read, so a failed read is counted too.
    report.allocated += *size;
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return fail("not a readable PNG picture");
    }
    image.opaque = true;
    // Alpha is every fourth byte from index 3, and the scan stops at the first one below 255.
    for (size_t i = 3; hasAlpha && image.opaque && i < image.rgba.size(); i += 4)
        image.opaque = image.rgba[i] == 255;
    return image;
}

std::optional<Image> readPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return decodePng(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

bool writePng(const std::filesystem::path& file, const Image& image) {
    // Signs are checked before the casts, which would turn a negative side into a huge one. A 3x2
    // image must hold exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const bool written =
        png_image_write_to_file(&png, file.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

}  // namespace eng::media
