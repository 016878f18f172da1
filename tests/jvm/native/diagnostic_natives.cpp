// The natives of org.casebook.app.CasebookDiagnostics, in the test build of the library only:
// what the JVM tests read of the running game, an off-screen GL context of their own, and host
// calls and lookups made as the game makes them.
#include <EGL/egl.h>
#include <jni.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform/android/android_host.hpp"
#include "engine/platform/android/android_platform.hpp"
#include "engine/platform/android/java_audio.hpp"
#include "engine/platform/android/jni_bridge.hpp"
#include "hosts/android/gles2_drawer.hpp"
#include "tests/jvm/native/diagnostic_context.hpp"

namespace {

namespace android = eng::android;
namespace diagnostics = eng::android::diagnostics;

// Keeps the recent log lines: platform log "P/tag: text", debug log "casebook: line".
class LogKeeper final : public eng::LogSink {
public:
    LogKeeper() { diagnostics::setLogTap(this); }

    void debug(std::string_view line) override { keep("casebook: " + std::string(line)); }
    void platform(eng::LogPriority priority, std::string_view tag, std::string_view text) override {
        keep(std::string(eng::priorityLetter(priority)) + "/" + std::string(tag) + ": " +
             std::string(text));
    }
    void missingAsset(std::string_view name, std::string_view why) override {
        keep("casebook: cannot use asset \"" + std::string(name) + "\": " + std::string(why));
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

    void keep(std::string line) {
        std::lock_guard lock(mutex_);
        if (lines_.size() == kMaxLines) lines_.pop_front();
        lines_.push_back(std::move(line));
    }

    std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Made when the library is loaded, before the load hook logs its first line; never destroyed.
LogKeeper& keeper = *new LogKeeper();

eng::gles2::Renderer* renderer() {
    auto* drawer = dynamic_cast<casebook::android_host::Gles2Drawer*>(diagnostics::drawer());
    return drawer ? &drawer->renderer : nullptr;
}

}  // namespace

extern "C" {

// The name of the running scene's layer; empty before the launch.
JNIEXPORT jstring JNICALL
Java_org_casebook_app_CasebookDiagnostics_nativeRunningSceneName(JNIEnv* env, jclass) {
    std::string name;
    android::guarded("running scene", [&] {
        const eng::Runtime* runtime = diagnostics::runtime();
        if (runtime && runtime->director().getRunningScene()) {
            name = runtime->director().getRunningScene()->layerName();
        }
    });
    return android::newJavaString(env, name);
}

// Game seconds the director has advanced; 0 before the launch.
JNIEXPORT jdouble JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeGameSeconds(JNIEnv*,
                                                                                      jclass) {
    const eng::Runtime* runtime = diagnostics::runtime();
    return runtime ? static_cast<double>(runtime->director().gameTime()) / 1e6 : 0.0;
}

// The log lines since the last call.
JNIEXPORT jobjectArray JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeTakeLog(JNIEnv* env,
                                                                                       jclass) {
    std::vector<std::string> lines;
    android::guarded("take log", [&] { lines = keeper.take(); });
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!out) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = android::newJavaString(env, lines[i]);
        if (!line) continue;
        env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return out;
}

// Makes a GL ES 2.0 context with an off-screen surface of the given size current on the calling
// thread, in place of the one made before (whose objects go with it). False when EGL cannot.
JNIEXPORT jboolean JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeMakeContext(
    JNIEnv*, jclass, jint width, jint height) {
    bool made = false;
    android::guarded("diagnostic context", [&] {
        std::string why;
        made = casebook::jvm_test::DiagnosticContext::makeCurrent(width, height, why);
        if (!made)
            eng::platformLog(eng::LogPriority::Warn, "casebook", "diagnostic context: " + why);
    });
    return made ? JNI_TRUE : JNI_FALSE;
}

// Destroys the context made by nativeMakeContext; none is current afterwards.
JNIEXPORT void JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeDestroyContext(JNIEnv*,
                                                                                      jclass) {
    android::guarded("diagnostic context",
                     [] { casebook::jvm_test::DiagnosticContext::destroy(); });
}

// Of the frame drawn last, still in the current context: the number of pixels that are not black
// and an FNV-1a digest of its RGBA bytes. Both -1 when nothing was drawn.
JNIEXPORT jlongArray JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeLastFrame(JNIEnv* env,
                                                                                       jclass) {
    jlong values[2] = {-1, -1};
    android::guarded("diagnostic frame", [&] {
        const eng::gles2::Renderer* drawn = renderer();
        if (!drawn || eglGetCurrentContext() == EGL_NO_CONTEXT) return;
        const eng::media::Image frame = drawn->readFrame();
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
JNIEXPORT jfloatArray JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeTouches(JNIEnv* env,
                                                                                      jclass) {
    jfloat values[3] = {0, 0, 0};
    android::guarded("diagnostic touches", [&] {
        const diagnostics::TouchCounts counts = diagnostics::takeTouchCounts();
        values[0] = static_cast<jfloat>(counts.mostQueued);
        values[1] = counts.lastMoved.x;
        values[2] = counts.lastMoved.y;
    });
    jfloatArray out = env->NewFloatArray(3);
    if (!out) return nullptr;
    env->SetFloatArrayRegion(out, 0, 3, values);
    return out;
}

// PNG pictures the renderer has decoded since it was made; -1 without a renderer.
JNIEXPORT jlong JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeDecodedPictures(JNIEnv*,
                                                                                        jclass) {
    const eng::gles2::Renderer* drawn = renderer();
    return drawn ? static_cast<jlong>(drawn->stats().decodedPictures) : -1;
}

// The players' methods found in the class at `classPath` by the load hook's lookup; the class
// is let go again.
JNIEXPORT jint JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeLookUpPlayers(
    JNIEnv* env, jclass, jstring classPath) {
    size_t found = 0;
    android::guarded("players lookup", [&] {
        const android::JavaPlayers players =
            android::lookUpJavaPlayers(env, android::fromJavaString(env, classPath));
        found = players.found();
        if (players.players) env->DeleteGlobalRef(players.players);
    });
    return static_cast<jint>(found);
}

// One host call through the platform, as the game makes them; on a thread of its own (attached
// for the call, detached when it ends) when asked. False before the launch.
JNIEXPORT jboolean JNICALL Java_org_casebook_app_CasebookDiagnostics_nativeCallHost(
    JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature, jstring text,
    jboolean onNewThread) {
    bool called = false;
    android::guarded("host call", [&] {
        android::AndroidPlatform* platform = diagnostics::platform();
        if (!platform) return;
        const std::string path = android::fromJavaString(env, classPath);
        const std::string name = android::fromJavaString(env, method);
        const std::string sig = android::fromJavaString(env, signature);
        const bool present = text != nullptr;
        const std::string argument = android::fromJavaString(env, text);
        // A null text stays null: a view without data.
        const std::string_view view = present ? std::string_view(argument) : std::string_view();
        auto call = [&] {
            android::guarded("host call", [&] {
                called = platform->hostCalls().callStaticVoidWithString(path, name, sig, view);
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
