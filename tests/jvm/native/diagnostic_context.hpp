#pragma once

#include <string>

namespace casebook::jvm_test {

// A GL ES 2.0 context of the host's diagnostics, standing in for the one GLSurfaceView makes on a
// device: an off-screen surface of the given size on Mesa's surfaceless display (the default one
// where that is missing), current on the calling thread. The game does not use it.
class DiagnosticContext {
public:
    // Makes a new context current in place of any made before; false, with the reason in `why`,
    // when EGL cannot.
    static bool makeCurrent(int width, int height, std::string& why);
    // Releases and destroys the context made last, with every GL object in it.
    static void destroy();
};

}  // namespace casebook::jvm_test
