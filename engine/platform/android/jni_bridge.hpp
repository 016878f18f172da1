#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "engine/host.hpp"

namespace eng::android {

// The process's Java VM, kept from the library-load hook on.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The JNI environment of the calling thread. A thread the VM does not know yet is attached (and
// detached again when it ends); null when there is no VM or the attach fails.
JNIEnv* env();

// When a Java exception is pending: logs `what` (never any argument of the failed call, which may
// be private), clears the exception and returns true.
bool clearPendingException(JNIEnv* env, std::string_view what);

// A Java string holding `text`, decoded from UTF-8; null (nothing pending) when it cannot be made.
jstring newJavaString(JNIEnv* env, std::string_view text);
// The UTF-8 bytes of a Java string; empty for null.
std::string fromJavaString(JNIEnv* env, jstring text);

// Static Java methods of the host's classes, called on the calling thread.
class JniHostCalls final : public HostCalls {
public:
    // A text whose data is null calls nothing and returns false, as a failed lookup does.
    bool callStaticVoidWithString(std::string_view classPath, std::string_view method,
                                  std::string_view signature, std::string_view text) override;
};

}  // namespace eng::android
