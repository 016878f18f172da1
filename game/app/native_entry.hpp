#pragma once

namespace casebook {

// Called once by the library-load hook on the thread that loads the library: logs one line and
// creates the application delegate, which lives until the process ends. The JNI environment is
// passed through opaque and not used.
void nativeEntry(void* jniEnv);

}  // namespace casebook
