/*
 * Runs the game in an SDL window: starts the video, makes the window and its GL context, shows and
 * paces frames, and turns SDL events into touches and background changes for the runtime. The
 * order is openDisplay, then createGLView, then a loop of pumpEvents, swapBuffers and
 * waitForNextFrame. Failure to make a window or context is kept as text in windowError_, and a
 * view is returned regardless. The frame pacer belongs to the current context and is replaced with
 * it, while the held mouse button and fingers are remembered between events so that the runtime
 * sees matched touches.
 */
#include "engine/platform/sdl/sdl_platform.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>
#include <thread>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform/sdl/keep_loaded.hpp"
#include "engine/runtime.hpp"
#include "engine/store.hpp"

namespace eng::sdl {
namespace {

// A variable set to an empty string counts as unset.
bool unset(const char* variable) {
    const char* value = SDL_getenv(variable);
    return !value || !*value;
}

// libwayland finds its display through a socket in XDG_RUNTIME_DIR, unless WAYLAND_DISPLAY is a
// path or WAYLAND_SOCKET hands it one. Without any of them it cannot connect, and it says so on
// standard error before SDL tries the next driver.
bool waylandCannotConnect() {
    // Only an absolute path counts. With WAYLAND_DISPLAY=wayland-0 and no XDG_RUNTIME_DIR there is
    // no directory to look for the socket in, so the answer is that it cannot connect.
    auto path = [](const char* variable) {
        const char* value = SDL_getenv(variable);
        return value && value[0] == '/';
    };
    return unset("WAYLAND_SOCKET") && !path("WAYLAND_DISPLAY") && !path("XDG_RUNTIME_DIR");
}

// SDL's own order of video drivers, without Wayland.
void skipWayland() {
    // The hint takes a comma-separated list that SDL tries from left to right, so keeping the
    // order of SDL_GetVideoDriver keeps SDL's own preference. openVideo comes here only when no
    // driver hint is set, so a choice already made is not overwritten.
    std::string order;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "wayland") continue;
        if (!order.empty()) order += ',';
        order += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, order.c_str());
}

}  // namespace

bool openVideo(std::string& why) {
    // Fingers are touches of their own, not a mouse as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A machine without a display hears it from us first, not from libwayland.
    if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && waylandCannotConnect()) skipWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL cannot start its video: ") + SDL_GetError();
        return false;
    }
    const char* name = SDL_GetCurrentVideoDriver();
    const std::string driver = name ? name : "";
    // The environment is asked here, not the hint: skipWayland may have set the hint, but that
    // leaves the variable alone, so a value in it is still an outside choice of driver.
    if ((driver == "offscreen" || driver == "dummy") && unset("SDL_VIDEODRIVER")) {
        // SDL falls back to drawing into memory when it finds no display; a window nobody can
        // see is not what the player asked for.
        why = unset("DISPLAY") && unset("WAYLAND_DISPLAY")
                  ? "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)"
                  : "SDL found no display to open a window on";
        // SDL did start, so its count is given back here; a caller owes a closeVideo only after
        // true.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void closeVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Puts the engine's store interface on a FileStore; setInteger passes on the file store's own
// result.
class SdlPlatform::Store final : public KeyValueStore {
public:
    explicit Store(std::filesystem::path file) : file_(std::move(file)) {}
    int32_t getInteger(std::string_view key, int32_t defaultValue) const override {
        return file_.getInteger(key, defaultValue);
    }
    bool setInteger(std::string_view key, int32_t value) override {
        return file_.setInteger(key, value);
    }

private:
    FileStore file_;
};

// The desktop has no Java side: every static call is a lookup that fails, which callers treat
// as a no-op. Each method is noted once in the log.
class SdlPlatform::Host final : public HostCalls {
public:
    bool callStaticVoidWithString(std::string_view classPath, std::string_view method,
                                  std::string_view, std::string_view) override {
        std::string name = std::string(classPath) + "." + std::string(method);
        // The insert succeeds the first time a name is seen, so a method called on every frame
        // logs one line. The arguments are not part of the name.
        if (noted_.insert(name).second) {
            platformLog(LogPriority::Debug, "host", "no host method " + name + " on the desktop");
        }
        return false;
    }

private:
    std::set<std::string> noted_;
};

// The sound device is opened here, by audio_, but video waits for openDisplay. assets_ has to stay
// declared before audio_, which keeps a reference to it: members are built in the order of their
// declaration and destroyed in reverse.
SdlPlatform::SdlPlatform(std::filesystem::path assetDir, std::filesystem::path storeFile,
                         Size frame)
    : assets_(std::move(assetDir)),
      frame_(frame),
      store_(std::make_unique<Store>(std::move(storeFile))),
      host_(std::make_unique<Host>()),
      audio_(assets_),
      text_(assets_) {}

// The context goes before the window it draws to, and both before the video subsystem. video_ is
// true only after a successful openVideo, so the count is given back once.
SdlPlatform::~SdlPlatform() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) closeVideo();
}

KeyValueStore& SdlPlatform::store() {
    return *store_;
}

HostCalls& SdlPlatform::hostCalls() {
    return *host_;
}

bool SdlPlatform::openDisplay(std::string& why) {
    // Once open, further calls take no second count from SDL, which matches the single closeVideo
    // in the destructor. After a failure the next call tries again.
    if (!video_) video_ = openVideo(why);
    return video_;
}

// Makes a context for the existing window and everything that depends on it: swap interval, pacer
// and glFinish. The attributes have to be set before SDL_GL_CreateContext, which reads them. On
// failure context_ is null, so hasWindow() is false although the window is there.
bool SdlPlatform::makeContext() {
    const GLContextAttrs attrs = GLView::glContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        windowError_ = std::string("no OpenGL ES 2.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A swap that waits for the display paces the frames. A window drawn into memory (SDL's
    // offscreen driver, as in scripted runs and screenshots) swaps at once, whatever interval it
    // accepts, and without a wait the GL would queue frame after frame.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool inMemory =
        driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    // The interval applies to the current context, so this has to follow SDL_GL_MakeCurrent. SDL
    // returns 0 when it accepts the interval, which does not prove that swaps wait; the pacer
    // checks that by counting frames.
    pacedBySwap_ = SDL_GL_SetSwapInterval(1) == 0 && !inMemory;
    // A new pacer drops the old count and schedule, so a new context's swap is judged afresh.
    pacer_ = FramePacer(refreshRate(), pacedBySwap_);
    finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    // Creating the context can load the GL driver, and a call made before that would miss its
    // libraries.
    keepLoadedLibraries();
    return true;
}

// Returns a view even when the window or context failed, so callers have to ask hasWindow().
// Without a window the view gets the requested frame size. A window that could not be made is
// tried again on the next call; one that exists is reused, and the new name does not change its
// title.
std::unique_ptr<GLView> SdlPlatform::createGLView(std::string_view name) {
    if (!window_ && video_) {
        const std::string title(name);
        // The attributes apply to the window's surface as well as to the context.
        const GLContextAttrs attrs = GLView::glContextAttrs();
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(frame_.width), static_cast<int>(frame_.height),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            windowError_ = std::string("no window: ") + SDL_GetError();
        } else {
            makeContext();
        }
    } else if (!video_) {
        windowError_ = "the display was not opened";
    }
    return std::make_unique<GLView>(std::string(name), window_ ? drawableSize() : frame_);
}

Size SdlPlatform::drawableSize() const {
    if (!window_) return frame_;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void SdlPlatform::swapBuffers() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // One frame in flight at most.
    if (!pacedBySwap_ && finish_) finish_();
}

void SdlPlatform::waitForNextFrame() {
    if (!window_) return;
    // waitAfterFrame may itself stop believing the swap, so the state is compared before and after
    // the call. The pacer does not go back to believing, so the message comes at most once for a
    // context.
    const bool pacing = pacer_.pacing();
    // Counter ticks divided by ticks a second give the steady clock in seconds that the pacer
    // expects.
    const double wait = pacer_.waitAfterFrame(static_cast<double>(SDL_GetPerformanceCounter()) /
                                              static_cast<double>(SDL_GetPerformanceFrequency()));
    if (pacing != pacer_.pacing()) {
        platformLog(LogPriority::Info, "window",
                    "the swap does not wait for the display: frames paced to " +
                        std::to_string(static_cast<int>(pacer_.hertz())) + " Hz");
    }
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

double SdlPlatform::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // 0 stands for unknown, both here and in SDL's own mode, and the pacer then takes 60 Hz.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool SdlPlatform::recreateContext() {
    if (!window_) return false;
    if (context_) {
        // The context is released from the thread before it is deleted. The window stays open, so
        // its size and position are kept.
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    return makeContext();
}

Size SdlPlatform::measureText(std::string_view font, float size, std::string_view text) {
    return text_.measure(font, size, text);
}

// Mouse events come in window units, the runtime wants drawable pixels. With a window 800 wide and
// a drawable 1600 wide, x = 100 becomes 200. A window without a size gives the point back
// unscaled, which avoids a division by zero.
Vec2 SdlPlatform::toPixels(float windowX, float windowY) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Size drawable = drawableSize();
    if (width <= 0 || height <= 0) return {windowX, windowY};
    return {windowX * drawable.width / static_cast<float>(width),
            windowY * drawable.height / static_cast<float>(height)};
}

void SdlPlatform::setBackground(bool background, Runtime& runtime) {
    // Minimising can bring both a minimised and a focus-lost event, and coming back a similar
    // pair. The second one changes nothing, so the runtime hears of each change once.
    if (background == background_) return;
    background_ = background;
    if (background) {
        // A finger or button held when the window goes away never comes up.
        if (mouseDown_) runtime.touch(0, TouchPhase::Cancelled, {});
        for (const auto& [finger, id] : fingers_)
            runtime.touch(id, TouchPhase::Cancelled, {});
        mouseDown_ = false;
        fingers_.clear();
    }
    if (background) {
        runtime.enterBackground();
    } else {
        runtime.enterForeground();
    }
}

void SdlPlatform::handle(const SDL_Event& event, Runtime& runtime) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setBackground(true, runtime);
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setBackground(false, runtime);
                    return;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // The window may have moved to a display with another refresh rate. This
                    // changes the period and keeps the pacer's schedule and count.
                    pacer_.setRate(refreshRate());
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The event carries window units, so the size in pixels is asked for again.
                    // There may be no view yet to tell.
                    if (GLView* view = runtime.director().getOpenGLView())
                        view->setWindowSize(drawableSize());
                    return;
                default:
                    return;
            }
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from a finger are skipped, since that finger already
            // arrives as a touch of its own.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            mouseDown_ = true;
            runtime.touch(
                0, TouchPhase::Began,
                toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return;
        case SDL_MOUSEMOTION:
            // Movement without the button held is no touch, so hovering is not reported.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            runtime.touch(
                0, TouchPhase::Moved,
                toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not seen, or was cancelled by the background, is dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return;
            mouseDown_ = false;
            runtime.touch(
                0, TouchPhase::Ended,
                toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Size drawable = drawableSize();
            // SDL gives finger positions as fractions of the window, not in window units, so
            // toPixels does not fit here: 0.25 across a drawable 1600 wide is pixel 400.
            const Vec2 pixel{event.tfinger.x * drawable.width, event.tfinger.y * drawable.height};
            const auto finger = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // Takes the lowest id not in use, from 1 because the mouse is touch 0. With
                // fingers 1 and 2 down and 1 lifted, the next finger gets 1 again, so ids stay
                // small however large SDL's finger ids are.
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const auto& entry) { return entry.second == id; }))
                    ++id;
                fingers_[finger] = id;
                runtime.touch(id, TouchPhase::Began, pixel);
                return;
            }
            const auto found = fingers_.find(finger);
            // The finger's touch was cancelled when the window went to the background, or its
            // press was not seen.
            if (found == fingers_.end()) return;
            if (event.type == SDL_FINGERMOTION) {
                runtime.touch(found->second, TouchPhase::Moved, pixel);
            } else {
                // The id is read from the entry before erase makes the iterator invalid.
                runtime.touch(found->second, TouchPhase::Ended, pixel);
                fingers_.erase(found);
            }
            return;
        }
        default:
            return;
    }
}

bool SdlPlatform::pumpEvents(Runtime& runtime) {
    SDL_Event event;
    // The queue is emptied even after a close request. closed_ is not reset, so once false, the
    // result stays false.
    while (SDL_PollEvent(&event))
        handle(event, runtime);
    return !closed_;
}

// Touch, focus and size events taken here do not reach the runtime, and the held touches and
// background state stay as handle() last left them.
bool SdlPlatform::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            closed_ = true;
        }
    }
    return !closed_;
}

}  // namespace eng::sdl
