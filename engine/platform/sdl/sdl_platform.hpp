#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform.hpp"
#include "engine/platform/media/text.hpp"
#include "engine/platform/sdl/frame_pacer.hpp"
#include "engine/platform/sdl/sdl_audio.hpp"

struct SDL_Window;
union SDL_Event;

namespace eng {
class Runtime;
}  // namespace eng

namespace eng::sdl {

// Starts SDL's video (counted: each success wants one closeVideo). False, with the reason, when
// there is no display: SDL came up only on its offscreen or dummy driver and nobody asked for
// that with SDL_VIDEODRIVER.
bool openVideo(std::string& why);
void closeVideo();

// The desktop platform: a resizable window with a GLES 2 context, SDL2_mixer sound, the store in
// a file, and mouse and touch input handed to the runtime.
class SdlPlatform final : public Platform {
public:
    // `frame` is the window's size in pixels when it opens.
    SdlPlatform(std::filesystem::path assetDir, std::filesystem::path storeFile, Size frame);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL's video for the window (see openVideo).
    bool openDisplay(std::string& why);

    AudioEngine& audio() override { return audio_; }
    SdlAudio& sdlAudio() { return audio_; }
    KeyValueStore& store() override;
    HostCalls& hostCalls() override;
    Assets& assets() override { return assets_; }
    // Opens the window, titled `name`, with a GLES 2 context of the view's context attributes,
    // and makes the context current. The window opens once; a second view shares it.
    std::unique_ptr<GLView> createGLView(std::string_view name) override;
    Size measureText(std::string_view font, float size, std::string_view text) override;

    bool hasWindow() const { return context_ != nullptr; }
    // Why the window or its context could not be made.
    const std::string& windowError() const { return windowError_; }
    // The drawable size in pixels (larger than the window's on a high-density screen).
    Size drawableSize() const;
    // Shows the frame drawn. Paced by the display's refresh where the swap waits for it (vsync);
    // elsewhere it waits until the GL has finished the frame, so frames never pile up.
    void swapBuffers();
    // After a frame shown in real time: where the swap does not wait for the display, sleeps
    // until the next frame is due at the display's refresh rate (60 Hz where it is not known).
    void waitForNextFrame();
    // Throws the GL context away and makes a new one, as a device does across the background;
    // every GL object is gone afterwards. False when no new context could be made.
    bool recreateContext();

    // Hands the pending window events to the runtime: the left mouse button is touch 0, each
    // finger a touch of its own from 1 up; minimising or losing the focus is the background,
    // restoring or regaining it the foreground; a new size is the view's window size. False once
    // the window is closed.
    bool pumpEvents(Runtime& runtime);
    // Drops pending input, keeping only the close request; false once the window is closed.
    bool drainEvents();

private:
    class Store;
    class Host;
    bool makeContext();
    double refreshRate() const;
    void handle(const SDL_Event& event, Runtime& runtime);
    Vec2 toPixels(float windowX, float windowY) const;
    void setBackground(bool background, Runtime& runtime);

    Assets assets_;
    Size frame_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Host> host_;
    SdlAudio audio_;
    media::TextRasterizer text_;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool pacedBySwap_ = false;
    FramePacer pacer_{0, false};
    void (*finish_)() = nullptr;  // glFinish of the context's GL
    std::string windowError_;
    bool mouseDown_ = false;
    bool background_ = false;
    bool closed_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> touch id
};

}  // namespace eng::sdl
