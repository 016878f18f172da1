/*
 * Gives the desktop tests swapped asset folders, handmade PNG bytes, colour measurements over
 * decoded images, and an engine running on SDL. A test builds an EngineOnSdl, checks that
 * failure() is empty, puts a scene on screen, moves time with advance() and measures what frame()
 * reads back. The measuring helpers walk pixels of four bytes and judge the first three, leaving
 * alpha out. main chooses the SDL drivers before the tests run.
 */
#include "tests/desktop/desktop_support.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "engine/log.hpp"
#include "engine/platform.hpp"
#include "game/app/entry.hpp"

namespace casebook::desktop_test {
namespace fs = std::filesystem;

fs::path assetDir() {
    return CASEBOOK_ASSET_DIR;
}

PackWith::PackWith(const std::map<std::string, std::vector<uint8_t>>& replaced) {
    for (const auto& entry : fs::directory_iterator(assetDir())) {
        const std::string name = entry.path().filename().string();
        // A replaced name must get no link: the stream below would write through it into the built
        // pack's own file. A name the pack lacks is simply added.
        if (replaced.count(name)) continue;
        fs::create_symlink(entry.path(), path() / name);
    }
    for (const auto& [name, bytes] : replaced) {
        std::ofstream(path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
}

namespace {

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendChunk(std::vector<uint8_t>& file, const char* type, std::vector<uint8_t> data) {
    auto be32 = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<uint8_t>(value >> shift));
    };
    be32(static_cast<uint32_t>(data.size()));
    // Kept as an index because the inserts may move the buffer. The checksum runs from the type
    // letters to the end of the data, while the length counts the data alone: an empty IEND has
    // length 0 and a checksum over four bytes.
    const size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    be32(crc32(file.data() + typeAt, file.size() - typeAt));
}

}  // namespace

std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height, bool chunkFirst) {
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Thirteen bytes is also the length of the IHDR data (4 + 4 + 5), so the two chunks differ in
    // type and content, not in size. The lowercase first letter marks the chunk as one a decoder
    // may skip.
    if (chunkFirst) appendChunk(file, "prVt", std::vector<uint8_t>(13));
    std::vector<uint8_t> header;
    for (const uint32_t side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(side >> shift));
    }
    // 8-bit RGBA, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    appendChunk(file, "IEND", {});
    return file;
}

Rgb fillColour(const std::string& picture) {
    const auto image = eng::media::readPng(assetDir() / picture);
    if (!image) return {};
    std::map<Rgb, size_t> counts;
    for (size_t i = 0; i < image->rgba.size(); i += 4)
        ++counts[{image->rgba[i], image->rgba[i + 1], image->rgba[i + 2]}];
    // On a tie the lowest colour in map order wins, as max_element keeps the first of equals.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

double shareOf(const eng::media::Image& image, Rgb colour, eng::Rect pixels, int tolerance) {
    // Edges are cut to whole pixels and the far ones are left out: 10.7 to 20.9 covers columns 10
    // to 19. A rectangle wholly outside the image has no pixels and gives 0.
    const int x0 = std::max(0, static_cast<int>(pixels.minX()));
    const int y0 = std::max(0, static_cast<int>(pixels.minY()));
    const int x1 = std::min(image.width, static_cast<int>(pixels.maxX()));
    const int y1 = std::min(image.height, static_cast<int>(pixels.maxY()));
    size_t matching = 0, total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.pixel(x, y);
            bool near = true;
            for (int k = 0; k < 3; ++k)
                near = near && std::abs(p[k] - colour[static_cast<size_t>(k)]) <= tolerance;
            matching += near ? 1 : 0;
            ++total;
        }
    }
    return total ? static_cast<double>(matching) / static_cast<double>(total) : 0.0;
}

double shareOf(const eng::media::Image& image, Rgb colour, int tolerance) {
    return shareOf(image, colour,
                   {{0, 0}, {static_cast<float>(image.width), static_cast<float>(image.height)}},
                   tolerance);
}

double meanLevel(const eng::media::Image& image) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        sum += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
        count += 3;
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

size_t distinctColours(const eng::media::Image& image, size_t cap) {
    std::set<Rgb> seen;
    // Stops once `cap` colours are in the set, so a result equal to `cap` means at least that
    // many.
    for (size_t i = 0; i < image.rgba.size() && seen.size() < cap; i += 4)
        seen.insert({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
    return seen.size();
}

EngineOnSdl::EngineOnSdl(eng::Size frame, const fs::path& assets) {
    runtime_ = std::make_unique<eng::Runtime>(
        [&] {
            auto made =
                std::make_unique<eng::sdl::SdlPlatform>(assets, scratch_.path() / "store", frame);
            // The runtime takes over the platform; this plain pointer is good only as long as the
            // runtime lives.
            platform_ = made.get();
            return made;
        },
        nullptr);
    if (!platform_->openDisplay(failure_)) return;
    director().setOpenGLView(platform_->createGLView("Casebook"));
    if (!platform_->hasWindow()) {
        failure_ = platform_->windowError();
        return;
    }
    director().getOpenGLView()->setDesignResolutionSize(1024, 768,
                                                        eng::ResolutionPolicy::FixedHeight);
    // Reached only with a window. After either early return renderer_ stays null, so failure() has
    // to be checked before frame() or renderer() is used.
    renderer_ = std::make_unique<eng::gles2::Renderer>(platform_->assets());
}

EngineOnSdl::~EngineOnSdl() {
    // The renderer was built on the platform's assets, and the platform goes with the runtime.
    renderer_.reset();
    runtime_.reset();
}

bool EngineOnSdl::launchGame() {
    return runtime_->launch(casebook::createApplication);
}

void EngineOnSdl::advance(double seconds) {
    // Rounds to whole frames: 0.1 s is 6 steps, and anything under 1/120 s is none.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i)
        runtime_->step(1.0 / 60);
}

eng::media::Image EngineOnSdl::frame() {
    // Runs no step, so two calls with no advance() between them show the same moment of the game.
    renderer_->draw(director());
    return renderer_->readFrame();
}

}  // namespace casebook::desktop_test

int main(int argc, char** argv) {
    // Software GL without a display, and silence; a driver already named in the environment
    // (x11 under xvfb-run, say) is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Both variables must be set before the tests start SDL, which picks its drivers as its
    // subsystems come up.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
