#pragma once

// The Android host behind the library's natives: the load hook, the launch at the first surface,
// frames, touches from any thread, and the lifecycle. Everything but touches runs on the
// rendering thread, so the Java side hands pause and resume to it (GLSurfaceView.queueEvent)
// rather than calling them from the UI thread.

#include <jni.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/geometry.hpp"
#include "engine/runtime.hpp"

namespace eng {
class Assets;
class Director;
class LogSink;
}  // namespace eng

namespace eng::android {

class AndroidPlatform;

// Draws each frame into the GL context current on the rendering thread, noticing by itself
// when there is none and when the context it drew into has gone.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void draw(const Director& director) = 0;
};
using FrameDrawerFactory = std::function<std::unique_ptr<FrameDrawer>(Assets& assets)>;

// The load hook's work: keeps the VM, installs the process's log sink, looks up the app's audio
// class (CASEBOOK_AUDIO_CLASS), runs `entry` (which makes the application, living as long as the
// process) and keeps `makeDrawer` for the first surface. Returns the JNI version, or JNI_ERR
// without an environment.
jint onLoad(JavaVM* vm, const std::function<void(JNIEnv*)>& entry, FrameDrawerFactory makeDrawer);

// The six GL context attributes the application asks for: red, green, blue, alpha, depth and
// stencil bits.
jintArray glContextAttrs(JNIEnv* env);
// Where the game's files and the store are; ignored once the game has launched.
void init(JNIEnv* env, jstring assetDir, jstring storeFile);
// The first surface (after init) launches the game; later ones resize its view.
void surfaceCreated(jint width, jint height);
// Hands the queued touches to the game, steps a frame by the real-time clock and draws it.
void render();
// From any thread; points are frame pixels, y down.
void touch(TouchPhase phase, jint id, jfloat x, jfloat y);
void pause();
void resume();

// Runs `body`, logging instead of letting any C++ exception unwind into the VM.
void guarded(const char* what, const std::function<void()>& body);

// For a diagnostic build of the library (rendering thread unless said otherwise).
namespace diagnostics {
// Null before the launch.
Runtime* runtime();
AndroidPlatform* platform();
FrameDrawer* drawer();
// Sees every line the process logs as well, from any thread; null stops it.
void setLogTap(LogSink* tap);
struct TouchCounts {
    // The most events the queue has held at once since the last call.
    size_t mostQueued = 0;
    // The point of the last move a frame handed on.
    Vec2 lastMoved;
};
TouchCounts takeTouchCounts();
}  // namespace diagnostics

}  // namespace eng::android
