// The library's JNI surface: the load hook and the static natives of
// org.casebook.app.CasebookNative.
//
// Threads: the load hook runs on the loading thread; touches may come from any thread (the UI
// thread on a device) and are queued; everything else runs on the rendering thread, so the Java
// side hands pause and resume to it (GLSurfaceView.queueEvent) rather than calling them from the
// UI thread.
#include "hosts/android/jni_entry.hpp"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform/android/android_platform.hpp"
#include "engine/platform/android/jni_bridge.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "game/app/native_entry.hpp"
#include "hosts/android/diagnostic_context.hpp"
#include "hosts/android/touch_queue.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kTag = "casebook";
// A frame that took longer (a stall, the app coming back) advances the game this much at most.
constexpr double kMaxFrameSeconds = 0.1;

// Keeps recent log lines for the diagnostics and passes every line on to the system log.
class HostLogSink final : public eng::LogSink {
public:
    void debug(std::string_view line) override {
        keep("casebook: " + std::string(line));
        system_.debug(line);
    }
    void platform(eng::LogPriority priority, std::string_view tag, std::string_view text) override {
        keep(std::string(letter(priority)) + "/" + std::string(tag) + ": " + std::string(text));
        system_.platform(priority, tag, text);
    }
    void missingAsset(std::string_view name, std::string_view why) override {
        keep("casebook: cannot use asset \"" + std::string(name) + "\": " + std::string(why));
        system_.missingAsset(name, why);
    }

    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out(lines_.begin(), lines_.end());
        lines_.clear();
        return out;
    }

private:
    // Bounded, so that a process nobody reads the lines of does not grow.
    static constexpr size_t kMaxLines = 4096;

    static const char* letter(eng::LogPriority priority) {
        switch (priority) {
            case eng::LogPriority::Verbose:
                return "V";
            case eng::LogPriority::Debug:
                return "D";
            case eng::LogPriority::Info:
                return "I";
            case eng::LogPriority::Warn:
                return "W";
            case eng::LogPriority::Error:
                return "E";
        }
        return "?";
    }
    void keep(std::string line) {
        std::lock_guard lock(mutex_);
        if (lines_.size() == kMaxLines) lines_.pop_front();
        lines_.push_back(std::move(line));
    }

    eng::android::SystemLogSink system_;
    std::mutex mutex_;
    std::deque<std::string> lines_;
};

using casebook::android_host::TouchEvent;

struct Paths {
    std::filesystem::path assetDir;
    std::filesystem::path storeFile;
};

// Everything the host keeps. Made on first use and never destroyed: the Java side may call in
// until the process dies, after static destructors have run.
struct Host {
    Host() { eng::setLogSink(&log); }

    HostLogSink log;

    std::mutex mutex;                            // guards paths and touches
    std::optional<Paths> paths;                  // from nativeInit, used by the first surface
    casebook::android_host::TouchQueue touches;  // queued by any thread, taken by a frame
    size_t mostTouchesQueued = 0;                // since the diagnostics last asked
    std::atomic<bool> launched{false};

    // Rendering thread only.
    std::unique_ptr<eng::android::AndroidPlatform> platform;
    std::unique_ptr<eng::Director> director;
    std::optional<Clock::time_point> lastFrame;
    casebook::android_host::FrameDraw draw;
    std::unique_ptr<eng::gles2::Renderer> renderer;
    eng::Vec2 lastMovedPixel;  // for the diagnostics
    // A texture of the host's own in the context the renderer's objects live in: still there, the
    // context is the same one (a handle may be reused once its context is destroyed).
    GLuint contextMark = 0;
    bool saidNoContext = false;
};

Host& host() {
    static Host* const instance = new Host();
    return *instance;
}

void warn(const std::string& text) {
    eng::platformLog(eng::LogPriority::Warn, kTag, text);
}

// No C++ exception may unwind into the VM.
template <class F>
void guarded(const char* what, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        eng::platformLog(eng::LogPriority::Error, kTag, std::string(what) + " failed: " + e.what());
    } catch (...) {
        eng::platformLog(eng::LogPriority::Error, kTag, std::string(what) + " failed");
    }
}

void queueTouch(TouchEvent::Phase phase, jint id, jfloat x, jfloat y) {
    Host& h = host();
    if (!h.launched.load()) return;
    guarded("touch", [&] {
        std::lock_guard lock(h.mutex);
        h.touches.push({phase, static_cast<int>(id), {x, y}});
        h.mostTouchesQueued = std::max(h.mostTouchesQueued, h.touches.size());
    });
}

void dispatch(eng::Director& director, const TouchEvent& touch) {
    switch (touch.phase) {
        case TouchEvent::Phase::Began:
            director.touchBegan(touch.id, touch.pixel);
            break;
        case TouchEvent::Phase::Moved:
            director.touchMoved(touch.id, touch.pixel);
            break;
        case TouchEvent::Phase::Ended:
            director.touchEnded(touch.id, touch.pixel);
            break;
        case TouchEvent::Phase::Cancelled:
            director.touchCancelled(touch.id, touch.pixel);
            break;
    }
}

GLuint markContext() {
    GLuint mark = 0;
    glGenTextures(1, &mark);
    glBindTexture(GL_TEXTURE_2D, mark);  // the name becomes a texture only once bound
    glBindTexture(GL_TEXTURE_2D, 0);
    return mark;
}

// A surface comes with the first context, with the same one at a new size, or with a new context
// after the old one went with every object in it (the app came back from the background).
void attachRenderer(Host& h) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        if (!h.saidNoContext) {
            eng::platformLog(eng::LogPriority::Info, kTag,
                             "no EGL context is current: frames are not drawn");
        }
        h.saidNoContext = true;
        return;
    }
    if (h.renderer && h.contextMark && glIsTexture(h.contextMark)) return;
    if (h.renderer) {
        h.renderer->contextLost();
    } else {
        h.renderer = std::make_unique<eng::gles2::Renderer>(h.platform->assets());
        casebook::android_host::setFrameDraw(
            [renderer = h.renderer.get()](eng::Director& director) { renderer->draw(director); });
    }
    h.contextMark = markContext();
}

void surfaceCreated(jint width, jint height) {
    Host& h = host();
    if (width <= 0 || height <= 0) {
        warn("surface of " + std::to_string(width) + "x" + std::to_string(height) + " ignored");
        return;
    }
    const eng::Size size{static_cast<float>(width), static_cast<float>(height)};
    if (h.director) {
        h.platform->setSurfaceSize(size);
        h.director->getOpenGLView()->setFrameSize(size);
        attachRenderer(h);
        return;
    }
    std::optional<Paths> paths;
    {
        std::lock_guard lock(h.mutex);
        paths = h.paths;
    }
    auto* app = eng::Application::getInstance();
    if (!paths || !app) {
        warn(paths ? "surface before the application exists: ignored"
                   : "surface before nativeInit: ignored");
        return;
    }
    h.platform =
        std::make_unique<eng::android::AndroidPlatform>(paths->assetDir, paths->storeFile, size);
    h.director = std::make_unique<eng::Director>(*h.platform);
    // The host always brings its view, so the launch does not make one.
    h.director->setOpenGLView(h.platform->createGLView("Casebook"));
    h.launched.store(true);
    app->applicationDidFinishLaunching();
    attachRenderer(h);
}

void render() {
    Host& h = host();
    if (!h.director) return;
    std::deque<TouchEvent> touches;
    {
        std::lock_guard lock(h.mutex);
        touches = h.touches.take();
    }
    for (const auto& touch : touches) {
        if (touch.phase == TouchEvent::Phase::Moved) h.lastMovedPixel = touch.pixel;
        dispatch(*h.director, touch);
    }

    const auto now = Clock::now();
    double seconds = 0.0;
    if (h.lastFrame) seconds = std::chrono::duration<double>(now - *h.lastFrame).count();
    h.lastFrame = now;
    h.director->mainLoop(std::clamp(seconds, 0.0, kMaxFrameSeconds));

    if (h.draw) h.draw(*h.director);
}

jstring javaString(JNIEnv* env, std::string_view text) {
    return eng::android::newJavaString(env, text);
}

// A Java string argument that may be null: null stays null (a string_view without data).
struct OptionalText {
    bool present = false;
    std::string text;
    std::string_view view() const { return present ? std::string_view(text) : std::string_view(); }
};
OptionalText optionalText(JNIEnv* env, jstring text) {
    if (!text) return {};
    return {true, eng::android::fromJavaString(env, text)};
}

}  // namespace

namespace casebook::android_host {
void setFrameDraw(FrameDraw draw) {
    host().draw = std::move(draw);
}
}  // namespace casebook::android_host

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::android::setJavaVM(vm);
    host();  // installs the log sink before the entry writes its line
    JNIEnv* env = eng::android::env();
    if (!env) return JNI_ERR;
    guarded("native entry", [&] { casebook::nativeEntry(env); });
    return JNI_VERSION_1_6;
}

// Asks the application for the attributes, then returns the six of the GL view: red, green,
// blue, alpha, depth and stencil bits.
JNIEXPORT jintArray JNICALL Java_org_casebook_app_CasebookNative_nativeGLContextAttrs(JNIEnv* env,
                                                                                      jclass) {
    guarded("GL context attributes", [] {
        if (auto* app = eng::Application::getInstance()) app->initGLContextAttrs();
    });
    const eng::GLContextAttrs a = eng::GLView::glContextAttrs();
    const jint values[6] = {a.redBits,   a.greenBits, a.blueBits,
                            a.alphaBits, a.depthBits, a.stencilBits};
    jintArray out = env->NewIntArray(6);
    if (!out) return nullptr;  // OutOfMemoryError is pending for the caller
    env->SetIntArrayRegion(out, 0, 6, values);
    return out;
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeInit(JNIEnv* env, jclass,
                                                                       jstring assetDir,
                                                                       jstring storeFile) {
    guarded("init", [&] {
        Host& h = host();
        Paths paths{eng::android::fromJavaString(env, assetDir),
                    eng::android::fromJavaString(env, storeFile)};
        std::lock_guard lock(h.mutex);
        if (h.launched.load()) {
            eng::platformLog(eng::LogPriority::Warn, kTag, "nativeInit after launch: ignored");
            return;
        }
        h.paths = std::move(paths);
    });
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeSurfaceCreated(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height) {
    guarded("surface", [&] { surfaceCreated(width, height); });
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeRender(JNIEnv*, jclass) {
    guarded("frame", [] { render(); });
}

// Touch points are frame pixels, y down.
JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchBegan(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    queueTouch(TouchEvent::Phase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchMoved(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    queueTouch(TouchEvent::Phase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchEnded(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    queueTouch(TouchEvent::Phase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchCancelled(JNIEnv*, jclass,
                                                                                 jint id, jfloat x,
                                                                                 jfloat y) {
    queueTouch(TouchEvent::Phase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeOnPause(JNIEnv*, jclass) {
    guarded("pause", [] {
        auto* app = eng::Application::getInstance();
        if (host().director && app) app->applicationDidEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeOnResume(JNIEnv*, jclass) {
    guarded("resume", [] {
        auto* app = eng::Application::getInstance();
        if (host().director && app) app->applicationWillEnterForeground();
    });
}

// Host diagnostics, for tests and tools; the game does not use them.

// The class name of the running scene's layer; empty before the launch.
JNIEXPORT jstring JNICALL Java_org_casebook_app_CasebookNative_nativeRunningSceneName(JNIEnv* env,
                                                                                      jclass) {
    std::string name;
    guarded("running scene", [&] {
        const Host& h = host();
        if (h.director && h.director->getRunningScene()) {
            name = h.director->getRunningScene()->layerName();
        }
    });
    return javaString(env, name);
}

// Game seconds the director has advanced; 0 before the launch.
JNIEXPORT jdouble JNICALL Java_org_casebook_app_CasebookNative_nativeGameSeconds(JNIEnv*, jclass) {
    const Host& h = host();
    return h.director ? static_cast<double>(h.director->gameTime()) / 1e6 : 0.0;
}

// The log lines since the last call (platform log "P/tag: text", debug log "casebook: line").
JNIEXPORT jobjectArray JNICALL Java_org_casebook_app_CasebookNative_nativeTakeLog(JNIEnv* env,
                                                                                  jclass) {
    std::vector<std::string> lines;
    guarded("take log", [&] { lines = host().log.take(); });
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!out) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = javaString(env, lines[i]);
        if (!line) continue;
        env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return out;
}

// Makes a GL ES 2.0 context with an off-screen surface of the given size current on the calling
// thread, in place of the one made before (whose objects go with it). False when EGL cannot.
JNIEXPORT jboolean JNICALL Java_org_casebook_app_CasebookNative_nativeDiagnosticMakeContext(
    JNIEnv*, jclass, jint width, jint height) {
    bool made = false;
    guarded("diagnostic context", [&] {
        std::string why;
        made = casebook::android_host::DiagnosticContext::makeCurrent(width, height, why);
        if (!made) warn("diagnostic context: " + why);
    });
    return made ? JNI_TRUE : JNI_FALSE;
}

// Destroys the context made by nativeDiagnosticMakeContext; none is current afterwards.
JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeDiagnosticDestroyContext(JNIEnv*,
                                                                                           jclass) {
    guarded("diagnostic context", [] { casebook::android_host::DiagnosticContext::destroy(); });
}

// Of the frame drawn last, still in the current context: the number of pixels that are not black
// and an FNV-1a digest of its RGBA bytes. Both -1 when nothing was drawn.
JNIEXPORT jlongArray JNICALL
Java_org_casebook_app_CasebookNative_nativeDiagnosticLastFrame(JNIEnv* env, jclass) {
    jlong values[2] = {-1, -1};
    guarded("diagnostic frame", [&] {
        const Host& h = host();
        if (!h.renderer || eglGetCurrentContext() == EGL_NO_CONTEXT) return;
        const eng::media::Image frame = h.renderer->readFrame();
        if (frame.rgba.empty()) return;
        jlong lit = 0;
        uint64_t digest = 14695981039346656037ull;
        for (size_t i = 0; i < frame.rgba.size(); i += 4) {
            lit += (frame.rgba[i] | frame.rgba[i + 1] | frame.rgba[i + 2]) ? 1 : 0;
            for (size_t k = 0; k < 4; ++k)
                digest = (digest ^ frame.rgba[i + k]) * 1099511628211ull;
        }
        values[0] = lit;
        values[1] = static_cast<jlong>(digest);
    });
    jlongArray out = env->NewLongArray(2);
    if (!out) return nullptr;
    env->SetLongArrayRegion(out, 0, 2, values);
    return out;
}

// Of the touch queue: the most events it has held at once since the last call, and the point
// (x, y) of the last move a frame handed on.
JNIEXPORT jfloatArray JNICALL
Java_org_casebook_app_CasebookNative_nativeDiagnosticTouches(JNIEnv* env, jclass) {
    jfloat values[3] = {0, 0, 0};
    guarded("diagnostic touches", [&] {
        Host& h = host();
        {
            std::lock_guard lock(h.mutex);
            values[0] = static_cast<jfloat>(h.mostTouchesQueued);
            h.mostTouchesQueued = h.touches.size();
        }
        values[1] = h.lastMovedPixel.x;
        values[2] = h.lastMovedPixel.y;
    });
    jfloatArray out = env->NewFloatArray(3);
    if (!out) return nullptr;
    env->SetFloatArrayRegion(out, 0, 3, values);
    return out;
}

// PNG pictures the renderer has decoded since it was made; -1 without a renderer.
JNIEXPORT jlong JNICALL
Java_org_casebook_app_CasebookNative_nativeDiagnosticDecodedPictures(JNIEnv*, jclass) {
    const Host& h = host();
    return h.renderer ? static_cast<jlong>(h.renderer->stats().decodedPictures) : -1;
}

// One host call through the platform, as the game makes them; on a thread of its own (attached
// for the call, detached when it ends) when asked. False before the launch.
JNIEXPORT jboolean JNICALL Java_org_casebook_app_CasebookNative_nativeCallHost(
    JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature, jstring text,
    jboolean onNewThread) {
    bool called = false;
    guarded("host call", [&] {
        Host& h = host();
        if (!h.platform) return;
        const std::string path = eng::android::fromJavaString(env, classPath);
        const std::string name = eng::android::fromJavaString(env, method);
        const std::string sig = eng::android::fromJavaString(env, signature);
        const OptionalText argument = optionalText(env, text);
        auto call = [&] {
            guarded("host call", [&] {
                called = h.platform->hostCalls().callStaticVoidWithString(path, name, sig,
                                                                          argument.view());
            });
        };
        if (onNewThread) {
            std::thread(call).join();
        } else {
            call();
        }
    });
    return called ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
