/*
 * Carries strings and static method calls between C++ and the Java VM. setJavaVM has to come
 * first, because env() reaches the calling thread's environment through the stored VM. Text
 * crosses as UTF-16 with malformed parts replaced by U+FFFD, whereas class, method and signature
 * names must be well-formed or the call is refused. Pending exceptions are cleared after each step
 * that may raise one, since few JNI functions may be called while one is pending.
 */
#include "engine/platform/android/jni_bridge.hpp"

#include <atomic>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/platform/android/modified_utf8.hpp"

namespace eng::android {
namespace {

std::atomic<JavaVM*> gVm{nullptr};

constexpr const char* kTag = "casebook";

// Detaches, when its thread ends, a thread that env() attached.
struct AttachedThread {
    // Stays null on a thread that was already attached by someone else, so that thread is not
    // detached here.
    JavaVM* vm = nullptr;
    AttachedThread() = default;
    // Not copyable, as a copy would detach the thread a second time.
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread, destroyed as the thread ends. Android requires an attached native thread to
// detach before it exits.
thread_local AttachedThread tAttached;

// Expects a valid code point and checks nothing. The lead byte takes the top bits and each further
// byte six more: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    gVm.store(vm);
}
JavaVM* javaVM() {
    return gVm.load();
}

JNIEnv* env() {
    JavaVM* vm = gVm.load();
    if (!vm) return nullptr;
    void* found = nullptr;
    const jint status = vm->GetEnv(&found, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(found);
    // Only a detached thread can be helped by attaching; any other status, such as an unsupported
    // version, gives null.
    if (status != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares the first parameter as JNIEnv**, the desktop one as void**.
    const jint result = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (result != JNI_OK || !attached) {
        platformLog(LogPriority::Warn, kTag, "cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Recorded only once the attach has succeeded. Later calls on this thread return early through
    // GetEnv.
    tAttached.vm = vm;
    return attached;
}

bool clearPendingException(JNIEnv* jni, std::string_view what) {
    if (!jni->ExceptionCheck()) return false;
    // The exception's message is not logged: it may repeat the call's argument.
    platformLog(LogPriority::Warn, kTag, std::string(what) + ": Java exception cleared");
    jni->ExceptionClear();
    return true;
}

jstring newJavaString(JNIEnv* jni, std::string_view text) {
    // NewStringUTF wants modified UTF-8, which arbitrary bytes are not; UTF-16 takes anything.
    std::vector<jchar> units;
    // Enough for any input: a unit uses up at least one byte, and a surrogate pair comes from
    // four.
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Decoding resumes at the byte that broke the sequence, so E2 41 gives U+FFFD followed by
        // "A".
        const char32_t cp = decodeUtf8(text, i).value_or(0xFFFD);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its low ten
            // bits, 0x200, give DE00.
            units.push_back(static_cast<jchar>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    jstring made = jni->NewString(units.data(), static_cast<jsize>(units.size()));
    if (clearPendingException(jni, "cannot create a Java string")) {
        if (made) jni->DeleteLocalRef(made);
        return nullptr;
    }
    return made;
}

std::string fromJavaString(JNIEnv* jni, jstring text) {
    if (!text) return {};
    const jsize length = jni->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    jni->GetStringRegion(text, 0, length, units.data());
    if (clearPendingException(jni, "cannot read a Java string")) return {};
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        // A high half counts as a pair only with a low half right after it. Any other surrogate
        // becomes U+FFFD below, since UTF-8 cannot encode one.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Reverses the split, and ++i uses up the low half: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200, which is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00u);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// The signature must describe a static void method taking one String, because a single jstring is
// what gets passed.
bool JniHostCalls::callStaticVoidWithString(std::string_view classPath, std::string_view method,
                                            std::string_view signature, std::string_view text) {
    if (!text.data()) return false;
    const std::string where = std::string(classPath) + "." + std::string(method);
    const auto jniClass = toModifiedUtf8(classPath);
    const auto jniMethod = toModifiedUtf8(method);
    const auto jniSignature = toModifiedUtf8(signature);
    if (!jniClass || !jniMethod || !jniSignature) {
        platformLog(LogPriority::Warn, kTag,
                    "host call " + where + ": a name is not valid UTF-8; nothing called");
        return false;
    }
    JNIEnv* jni = env();
    if (!jni) return false;

    jclass cls = jni->FindClass(jniClass->c_str());
    // The check comes before the null test so that a failed lookup's exception is cleared in
    // either case.
    if (clearPendingException(jni, "host call " + where + ": class not found") || !cls) {
        if (cls) jni->DeleteLocalRef(cls);
        return false;
    }
    jmethodID id = jni->GetStaticMethodID(cls, jniMethod->c_str(), jniSignature->c_str());
    if (clearPendingException(jni, "host call " + where + ": method not found") || !id) {
        jni->DeleteLocalRef(cls);
        return false;
    }
    jstring argument = newJavaString(jni, text);
    if (!argument) {
        jni->DeleteLocalRef(cls);
        return false;
    }
    jni->CallStaticVoidMethod(cls, id, argument);
    // A method that throws still counts as called, so the result stays true.
    clearPendingException(jni, "host call " + where + " threw");
    // A native thread attached by env() has no return to Java that would free local references, so
    // they would pile up over repeated calls.
    jni->DeleteLocalRef(argument);
    jni->DeleteLocalRef(cls);
    return true;
}

}  // namespace eng::android
