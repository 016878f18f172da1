#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/geometry.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/media/image.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/runtime.hpp"
#include "tests/support/scratch_dir.hpp"

namespace casebook::desktop_test {

using Rgb = std::array<uint8_t, 3>;

// The built placeholder pack.
std::filesystem::path assetDir();

// A copy of the built pack (links to its files) in which some files hold other bytes.
class PackWith {
public:
    explicit PackWith(const std::map<std::string, std::vector<uint8_t>>& replaced);
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    testsupport::ScratchDir folder_;
};

// A PNG file of a few bytes whose header claims `width` x `height` pixels: its header chunk and
// an empty compressed stream, no pixels; with `chunkFirst`, a private chunk of zeros ahead of the
// header, which libpng reads past.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height, bool chunkFirst = false);

// The colour most pixels of a picture of the pack have: a placeholder's flat fill.
Rgb fillColour(const std::string& picture);

// The share of the pixels in a rectangle of the image (pixels, y down, clipped to the image)
// within `tolerance` of the colour in every channel.
double shareOf(const eng::media::Image& image, Rgb colour, eng::Rect pixels, int tolerance = 8);
double shareOf(const eng::media::Image& image, Rgb colour, int tolerance = 8);
// The mean of all channels of all pixels, 0 to 255.
double meanLevel(const eng::media::Image& image);
// How many distinct colours the image has, up to `cap`.
size_t distinctColours(const eng::media::Image& image, size_t cap = 64);

// The engine on the SDL platform with a window of `frame` pixels and the 1024x768 board, and a
// renderer for it. Torn down in the order a host does: renderer, then the runtime.
class EngineOnSdl {
public:
    explicit EngineOnSdl(eng::Size frame = {1024, 768},
                         const std::filesystem::path& assets = assetDir());
    ~EngineOnSdl();
    EngineOnSdl(const EngineOnSdl&) = delete;
    EngineOnSdl& operator=(const EngineOnSdl&) = delete;

    // Empty when the window and its context are there; what went wrong otherwise.
    const std::string& failure() const { return failure_; }
    eng::sdl::SdlPlatform& platform() { return *platform_; }
    eng::Runtime& runtime() { return *runtime_; }
    eng::Director& director() { return runtime_->director(); }
    // Launches the game in the window.
    bool launchGame();
    eng::gles2::Renderer& renderer() { return *renderer_; }
    // Steps the director in frames of 1/60 s.
    void advance(double seconds);
    // Draws the frame and reads it back.
    eng::media::Image frame();

private:
    testsupport::ScratchDir scratch_;
    std::string failure_;
    std::unique_ptr<eng::Runtime> runtime_;
    eng::sdl::SdlPlatform* platform_ = nullptr;
    std::unique_ptr<eng::gles2::Renderer> renderer_;
};

}  // namespace casebook::desktop_test
