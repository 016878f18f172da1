/*
 * Turns the engine's audio calls into calls of static Java methods. installJavaPlayers() looks the
 * class and its methods up once and publishes them through gPlayers; until then, or where a lookup
 * failed, a call does nothing. Each JavaAudio method goes through call() or callWithFile(), which
 * ask target() for something to call and hand it to invoke(). A call with a file first resolves
 * its path through the assets.
 */
#include "engine/platform/android/java_audio.hpp"

#include <atomic>
#include <optional>
#include <string>

#include "engine/log.hpp"
#include "engine/platform/android/jni_bridge.hpp"
#include "engine/platform/android/modified_utf8.hpp"

namespace eng::android {
namespace {

constexpr const char* kTag = "casebook";

// The values index both kMethods and JavaPlayers::methods, so their order has to be that of the
// table: kPlayEffect is 4, the entry "playEffect".
enum Method : size_t {
    kPlayMusic,
    kPauseMusic,
    kResumeMusic,
    kStopMusic,
    kPlayEffect,
    kPauseEffects,
    kResumeEffects,
    kStopEffects,
};

struct MethodName {
    const char* name;
    const char* signature;
};

// ASCII, and so modified UTF-8 as they stand. The names are those of the engine's interface.
constexpr std::array<MethodName, kPlayerMethods> kMethods = {{
    {"playBackgroundMusic", "(Ljava/lang/String;Z)V"},
    {"pauseBackgroundMusic", "()V"},
    {"resumeBackgroundMusic", "()V"},
    {"stopBackgroundMusic", "()V"},
    {"playEffect", "(Ljava/lang/String;ZFFF)V"},
    {"pauseAllEffects", "()V"},
    {"resumeAllEffects", "()V"},
    {"stopAllEffects", "()V"},
}};

// Null until the players are installed. The release store pairs with the acquire loads, so a
// thread that sees the pointer sees the filled table too.
std::atomic<const JavaPlayers*> gPlayers{nullptr};

// The lookups' own lines say what failed; the pending error would only repeat it.
bool dropPendingException(JNIEnv* jni) {
    // With an exception pending, JNI permits only a few calls, so each failed lookup is cleared
    // before the next one.
    if (!jni->ExceptionCheck()) return false;
    jni->ExceptionClear();
    return true;
}

void warn(const std::string& text) {
    platformLog(LogPriority::Warn, kTag, text);
}

struct Target {
    const JavaPlayers* players;
    JNIEnv* jni;
};

// The installed players and this thread's environment, when `method` can be called.
std::optional<Target> target(Method method) {
    const JavaPlayers* players = gPlayers.load(std::memory_order_acquire);
    // A method the class lacks is null in the table and ends here, before the thread's environment
    // is asked for.
    if (!players || !players->methods[method]) return std::nullopt;
    JNIEnv* jni = env();
    if (!jni) return std::nullopt;
    return Target{players, jni};
}

// Works on any attached thread, since the class is a global reference and method ids belong to no
// thread.
void invoke(const Target& to, Method method, const jvalue* args) {
    to.jni->CallStaticVoidMethodA(to.players->players, to.players->methods[method], args);
    if (to.jni->ExceptionCheck()) {
        clearPendingException(to.jni, std::string("audio ") + kMethods[method].name + " threw");
    }
}

void call(Method method) {
    // An array, though the method takes nothing: no VM is handed a null to read from.
    const jvalue none[1] = {};
    if (const auto to = target(method)) invoke(*to, method, none);
}

// `args` has the file's path first; the caller has filled in the rest.
void callWithFile(const Assets& assets, Method method, std::string_view file, jvalue* args) {
    // The path comes first: an unusable file ends the call before a Java string is made.
    const auto path = assets.locateUsable(file, FileKind::Sound);
    if (!path) return;
    const auto to = target(method);
    if (!to) return;
    jstring javaPath = newJavaString(to->jni, path->string());
    if (!javaPath) return;
    args[0].l = javaPath;
    invoke(*to, method, args);
    // A local reference would otherwise last until the thread returns to Java, and a frame may
    // start many sounds.
    to->jni->DeleteLocalRef(javaPath);
}

jboolean javaBoolean(bool value) {
    return value ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

size_t JavaPlayers::found() const {
    size_t count = 0;
    for (const jmethodID id : methods)
        count += id ? 1 : 0;
    return count;
}

// The result is either a class with the methods found in it, or a null class with all methods
// null.
JavaPlayers lookUpJavaPlayers(JNIEnv* jni, std::string_view classPath) {
    JavaPlayers out;
    const std::string where = "audio class " + std::string(classPath);
    const auto jniClass = toModifiedUtf8(classPath);
    if (!jniClass) {
        warn(where + ": the name is not valid UTF-8; the game plays without sound");
        return out;
    }
    jclass found = jni->FindClass(jniClass->c_str());
    if (dropPendingException(jni) || !found) {
        if (found) jni->DeleteLocalRef(found);
        warn(where + " not found: the game plays without sound");
        return out;
    }
    std::string missing;
    // A missing method does not end the search: the others stay callable, and all the missing ones
    // are gathered into one line.
    for (size_t i = 0; i < kPlayerMethods; ++i) {
        out.methods[i] = jni->GetStaticMethodID(found, kMethods[i].name, kMethods[i].signature);
        if (dropPendingException(jni) || !out.methods[i]) {
            out.methods[i] = nullptr;
            missing +=
                std::string(missing.empty() ? "" : " ") + kMethods[i].name + kMethods[i].signature;
        }
    }
    // FindClass gives a local reference, good on this thread until the native returns; the players
    // are used later and from other calls.
    out.players = static_cast<jclass>(jni->NewGlobalRef(found));
    jni->DeleteLocalRef(found);
    if (!out.players) {
        dropPendingException(jni);
        warn(where + ": no global reference to it; the game plays without sound");
        // target() tests just the method, so a method must not be left without its class.
        out.methods = {};
        return out;
    }
    if (!missing.empty())
        warn(where + " lacks the static methods " + missing + ": those calls play nothing");
    return out;
}

void installJavaPlayers(JNIEnv* jni, std::string_view classPath) {
    // A failed lookup is installed as well, so the pointer is set and the class is not searched
    // for again.
    if (gPlayers.load(std::memory_order_acquire)) return;
    // Kept for the process's life, as the class it refers to is.
    gPlayers.store(new JavaPlayers(lookUpJavaPlayers(jni, classPath)), std::memory_order_release);
}

void JavaAudio::playBackgroundMusic(std::string_view file, bool loop) {
    // args[0] is left to callWithFile(). A jvalue is a union, so the member written has to match
    // the signature: z for Z.
    jvalue args[2];
    args[1].z = javaBoolean(loop);
    callWithFile(assets_, kPlayMusic, file, args);
}

void JavaAudio::pauseBackgroundMusic() {
    call(kPauseMusic);
}

void JavaAudio::resumeBackgroundMusic() {
    call(kResumeMusic);
}

void JavaAudio::stopBackgroundMusic() {
    call(kStopMusic);
}

void JavaAudio::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    // The order follows the signature's ZFFF after the string: loop, pitch, pan, gain.
    jvalue args[5];
    args[1].z = javaBoolean(loop);
    args[2].f = pitch;
    args[3].f = pan;
    args[4].f = gain;
    callWithFile(assets_, kPlayEffect, file, args);
}

void JavaAudio::pauseAllEffects() {
    call(kPauseEffects);
}

void JavaAudio::resumeAllEffects() {
    call(kResumeEffects);
}

void JavaAudio::stopAllEffects() {
    call(kStopEffects);
}

}  // namespace eng::android
