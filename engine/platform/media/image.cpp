#include "engine/platform/media/image.hpp"

#include <png.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace eng::media {
namespace {

// Deflate's best ratio: a 258-byte match coded in two bits.
constexpr uint64_t kMostInflatedPerByte = 1032;

// The least a PNG of this header inflates to: every row after its filter byte, at the fewest bits
// a pixel of its kind can have. libpng says the kind, not the bit depth, and reads past chunks
// ahead of the header, so the header's own bytes are not looked at: a palette or grey pixel may
// be 1 bit, a colour one 8 bits a channel, a 16-bit one 16. Adam7 cuts each row into passes, each
// pass row with its own filter byte and rounded up to whole bytes, so an interlaced picture needs
// at least as much.
uint64_t leastInflatedBytes(const png_image& png) {
    const bool colour =
        (png.format & PNG_FORMAT_FLAG_COLOR) != 0 && (png.format & PNG_FORMAT_FLAG_COLORMAP) == 0;
    const uint64_t depth = (png.format & PNG_FORMAT_FLAG_LINEAR) != 0 ? 16 : colour ? 8 : 1;
    const uint64_t bits = uint64_t{png.width} * depth * (colour ? 3 : 1);
    return uint64_t{png.height} * (1 + (bits + 7) / 8);
}

}  // namespace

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
        png_image_free(&png);
        return fail(pictureSizeFault(png.width, png.height, report.maxSide));
    }
    // libpng finds missing rows only once it decodes them, into pixels allocated and cleared for
    // the whole picture: a short file that claims a large picture is refused before that.
    if (leastInflatedBytes(png) > kMostInflatedPerByte * bytes.size()) {
        png_image_free(&png);
        return fail(std::to_string(png.width) + "x" + std::to_string(png.height) +
                    " pixels, more than " + std::to_string(bytes.size()) + " bytes can hold");
    }
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(*size);
    report.allocated += *size;
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return fail("not a readable PNG picture");
    }
    image.opaque = true;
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
