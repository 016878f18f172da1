// The library's JNI surface: the load hook and the static natives of
// org.casebook.app.CasebookNative (declared beside this file), each a call into the Android
// backend.
#include <jni.h>

#include <memory>

#include "engine/platform/android/android_host.hpp"
#include "game/app/native_entry.hpp"
#include "hosts/android/gles2_drawer.hpp"

namespace android = eng::android;

extern "C" {

// The Java VM calls this when the library is loaded, before any of the natives below can run. The
// returned value is the JNI version the library asks for, and the load fails if the VM doesn't
// support it. The two callbacks give the backend the game's entry and a way to make its frame
// drawer.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return android::onLoad(
        vm, [](JNIEnv* env) { casebook::nativeEntry(env); },
        [](eng::Assets& assets) {
            // Returned as a unique_ptr, so the drawer belongs to whoever calls this factory.
            return std::make_unique<casebook::android_host::Gles2Drawer>(assets);
        });
}

// The VM finds each native by its exported name, built from package, class and method, so renaming
// either side alone makes the Java call fail with UnsatisfiedLinkError. The second parameter is a
// jclass because the natives are static.
JNIEXPORT jintArray JNICALL Java_org_casebook_app_CasebookNative_nativeGLContextAttrs(JNIEnv* env,
                                                                                      jclass) {
    return android::glContextAttrs(env);
}

// Both strings are local references, valid only until this call returns; anything needed later has
// to be copied out of them.
JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeInit(JNIEnv* env, jclass,
                                                                       jstring assetDir,
                                                                       jstring storeFile) {
    android::init(env, assetDir, storeFile);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeSurfaceCreated(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height) {
    android::surfaceCreated(width, height);
}

// OpenGL ES calls act on the context current on the calling thread, so frames must be requested
// from the thread that holds it.
JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeRender(JNIEnv*, jclass) {
    android::render();
}

// The four touch natives differ only in the phase they pass. The id ties a finger's events
// together, so it must stay the same from Began to Ended or Cancelled.
JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchBegan(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    android::touch(eng::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchMoved(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    android::touch(eng::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchEnded(JNIEnv*, jclass,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    android::touch(eng::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeTouchCancelled(JNIEnv*, jclass,
                                                                                 jint id, jfloat x,
                                                                                 jfloat y) {
    android::touch(eng::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeOnPause(JNIEnv*, jclass) {
    android::pause();
}

JNIEXPORT void JNICALL Java_org_casebook_app_CasebookNative_nativeOnResume(JNIEnv*, jclass) {
    android::resume();
}

}  // extern "C"
