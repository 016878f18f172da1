#include "engine/platform/android/android_host.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "engine/application.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform/android/android_platform.hpp"
#include "engine/platform/android/java_audio.hpp"
#include "engine/platform/android/jni_bridge.hpp"
#include "engine/platform/android/touch_queue.hpp"

namespace eng::android {
namespace {

constexpr const char* kTag = "casebook";

// The system log, and whatever a diagnostic build taps it with.
class ProcessLogSink final : public LogSink {
public:
    void debug(std::string_view line) override {
        // One load serves both the test and the call, so a tap removed by another thread in
        // between cannot become a null call.
        if (LogSink* tap = tap_.load()) tap->debug(line);
        system_.debug(line);
    }
    void platform(LogPriority priority, std::string_view tag, std::string_view text) override {
        if (LogSink* tap = tap_.load()) tap->platform(priority, tag, text);
        system_.platform(priority, tag, text);
    }
    void missingAsset(std::string_view name, std::string_view why) override {
        if (LogSink* tap = tap_.load()) tap->missingAsset(name, why);
        system_.missingAsset(name, why);
    }
    // Does not wait for log calls already under way, so a tap being removed must stay alive until
    // they return.
    void setTap(LogSink* tap) { tap_.store(tap); }

private:
    SystemLogSink system_;
    std::atomic<LogSink*> tap_{nullptr};
};

struct Paths {
    std::filesystem::path assetDir;
    std::filesystem::path storeFile;
};

// Everything the host keeps. Made on first use and never destroyed: the Java side may call in
// until the process dies, after static destructors have run.
struct Host {
    ProcessLogSink log;
    // Declared after log because it takes that member's address.
    ScopedLogSink logScope{&log};
    FrameDrawerFactory makeDrawer;

    std::mutex mutex;            // guards paths, touches and mostQueued
    std::optional<Paths> paths;  // from init, used by the first surface
    TouchQueue touches;          // queued by any thread, taken by a frame
    size_t mostQueued = 0;       // since the diagnostics last asked
    // Atomic so that touch() can ask from any thread without reading runtime, which belongs to the
    // rendering thread.
    std::atomic<bool> launched{false};

    // Rendering thread only.
    std::unique_ptr<Runtime> runtime;
    // Borrowed: the runtime is given the owning pointer at launch.
    AndroidPlatform* platform = nullptr;
    std::unique_ptr<FrameDrawer> drawer;
    Vec2 lastMoved;
};

// The language runs a local static's initializer once, even when two threads make the first call
// together.
Host& host() {
    static Host* const instance = new Host();
    return *instance;
}

void warn(const std::string& text) {
    platformLog(LogPriority::Warn, kTag, text);
}

// A steady clock keeps changes to the wall clock from making a frame jump. Its zero point is
// arbitrary, so only differences between two readings mean anything.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Without paths or an application this returns with runtime still null, so the next surface tries
// the launch again.
void launch(Host& h, Size size) {
    std::optional<Paths> paths;
    {
        // Copies the paths and lets the lock go, so that touches and init do not wait for the
        // whole launch.
        std::lock_guard lock(h.mutex);
        paths = h.paths;
    }
    Application* app = Application::getInstance();
    if (!paths || !app) {
        warn(paths ? "surface before the application exists: ignored"
                   : "surface before nativeInit: ignored");
        return;
    }
    auto made = std::make_unique<AndroidPlatform>(paths->assetDir, paths->storeFile, size);
    // Taken before the move below leaves `made` empty.
    h.platform = made.get();
    // The process's log sink stays: the runtime installs none of its own.
    h.runtime = std::make_unique<Runtime>(std::move(made));
    // Set before the game's own launch runs: touches arriving meanwhile are queued for the first
    // frame, and init stops accepting paths.
    h.launched.store(true);
    // The host always brings its view, so the launch does not make one.
    h.runtime->launch(*app, h.platform->createGLView("Casebook"));
    // With an empty factory the drawer stays null, and frames are stepped but not drawn.
    if (h.makeDrawer) h.drawer = h.makeDrawer(h.platform->assets());
}

}  // namespace

void guarded(const char* what, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        platformLog(LogPriority::Error, kTag, std::string(what) + " failed: " + e.what());
    } catch (...) {
        platformLog(LogPriority::Error, kTag, std::string(what) + " failed");
    }
}

jint onLoad(JavaVM* vm, const std::function<void(JNIEnv*)>& entry, FrameDrawerFactory makeDrawer) {
    setJavaVM(vm);
    Host& h = host();  // installs the log sink before the entry writes its line
    h.makeDrawer = std::move(makeDrawer);
    JNIEnv* jni = env();
    if (!jni) return JNI_ERR;
    // Here FindClass has the loader of the class that loads the library, which knows the app's
    // classes; a thread the library attaches later would have only the system's.
    guarded("audio class", [&] { installJavaPlayers(jni, CASEBOOK_AUDIO_CLASS); });
    guarded("native entry", [&] { entry(jni); });
    return JNI_VERSION_1_6;
}

jintArray glContextAttrs(JNIEnv* jni) {
    GLContextAttrs a;
    // If the query throws, `a` keeps its default values and the array is still returned.
    guarded("GL context attributes",
            [&] { a = Runtime::contextAttributes(Application::getInstance()); });
    const jint values[6] = {a.redBits,   a.greenBits, a.blueBits,
                            a.alphaBits, a.depthBits, a.stencilBits};
    jintArray out = jni->NewIntArray(6);
    if (!out) return nullptr;  // OutOfMemoryError is pending for the caller
    jni->SetIntArrayRegion(out, 0, 6, values);
    return out;
}

void init(JNIEnv* jni, jstring assetDir, jstring storeFile) {
    guarded("init", [&] {
        Host& h = host();
        // Converted before the lock is taken, so no JNI call runs while other threads wait for the
        // mutex. A second init before the launch replaces the first one's paths.
        Paths paths{fromJavaString(jni, assetDir), fromJavaString(jni, storeFile)};
        std::lock_guard lock(h.mutex);
        if (h.launched.load()) {
            warn("nativeInit after launch: ignored");
            return;
        }
        h.paths = std::move(paths);
    });
}

void surfaceCreated(jint width, jint height) {
    guarded("surface", [&] {
        Host& h = host();
        if (width <= 0 || height <= 0) {
            warn("surface of " + std::to_string(width) + "x" + std::to_string(height) + " ignored");
            return;
        }
        const Size size{static_cast<float>(width), static_cast<float>(height)};
        if (!h.runtime) return launch(h, size);
        h.platform->setSurfaceSize(size);
        h.runtime->director().getOpenGLView()->setWindowSize(size);
    });
}

void render() {
    // The whole frame is one guarded body: an exception from a touch or the step skips the drawing
    // too, and touches already taken from the queue are not put back.
    guarded("frame", [] {
        Host& h = host();
        if (!h.runtime) return;
        std::deque<TouchEvent> touches;
        {
            std::lock_guard lock(h.mutex);
            // Taking the queue empties it at once, so the game handles the touches with the lock
            // released and can take its time without blocking push.
            touches = h.touches.take();
        }
        for (const auto& touch : touches) {
            if (touch.phase == TouchPhase::Moved) h.lastMoved = touch.pixel;
            h.runtime->touch(touch.id, touch.phase, touch.pixel);
        }
        // Runs after the touches, so this frame's step already sees their effect, and before the
        // drawing, which shows the stepped state.
        h.runtime->stepAt(secondsNow());
        if (h.drawer) h.drawer->draw(h.runtime->director());
    });
}

void touch(TouchPhase phase, jint id, jfloat x, jfloat y) {
    Host& h = host();
    // Touches before the launch are dropped, not saved for the first frame.
    if (!h.launched.load()) return;
    guarded("touch", [&] {
        std::lock_guard lock(h.mutex);
        h.touches.push({phase, static_cast<int>(id), {x, y}});
        // Measured after the push, since a move may replace a queued one and leave the size as it
        // was.
        h.mostQueued = std::max(h.mostQueued, h.touches.size());
    });
}

// Does nothing before the launch, as does resume().
void pause() {
    guarded("pause", [] {
        if (Runtime* runtime = host().runtime.get()) runtime->enterBackground();
    });
}

void resume() {
    guarded("resume", [] {
        if (Runtime* runtime = host().runtime.get()) runtime->enterForeground();
    });
}

namespace diagnostics {

Runtime* runtime() {
    return host().runtime.get();
}

AndroidPlatform* platform() {
    return host().platform;
}

FrameDrawer* drawer() {
    return host().drawer.get();
}

void setLogTap(LogSink* tap) {
    host().log.setTap(tap);
}

TouchCounts takeTouchCounts() {
    Host& h = host();
    TouchCounts counts;
    {
        std::lock_guard lock(h.mutex);
        counts.mostQueued = h.mostQueued;
        // Restarts from the current size, not zero, because waiting events count towards the next
        // period too: with 3 still queued, the next call reports at least 3.
        h.mostQueued = h.touches.size();
    }
    // Read outside the lock because render() writes it outside the lock as well; both belong to
    // the rendering thread.
    counts.lastMoved = h.lastMoved;
    return counts;
}

}  // namespace diagnostics

}  // namespace eng::android
