/*
 * Opens an EGL display once and keeps it, then makes one pbuffer and one GL ES 2.0 context on it,
 * replacing the pair made before. The handles live in gMade, which both methods share without a
 * lock, so callers must not overlap. makeCurrent first clears the old pair through destroy, then
 * goes from display to config, surface and context, and stops with a reason in `why` when one of
 * these fails.
 */
#include "tests/jvm/native/diagnostic_context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace casebook::jvm_test {
namespace {

struct Made {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};
Made gMade;

// eglGetError also resets the calling thread's error, so call this right after the failed step and
// once only.
std::string eglFailure(const char* what) {
    return std::string(what) + " failed (EGL error " + std::to_string(eglGetError()) + ")";
}

// Needs no display server, unlike the default display of a desktop.
EGLDisplay openDisplay() {
    // Without a display this asks for the client extensions; the answer is null where EGL cannot
    // give them, and then the default display is tried.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

}  // namespace

bool DiagnosticContext::makeCurrent(int width, int height, std::string& why) {
    destroy();
    if (gMade.display == EGL_NO_DISPLAY) gMade.display = openDisplay();
    if (gMade.display == EGL_NO_DISPLAY) {
        why = eglFailure("opening an EGL display");
        return false;
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES2_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(gMade.display, wanted, &config, 1, &found) || found < 1) {
        why = eglFailure("choosing an RGBA8 pbuffer config");
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    gMade.surface = eglCreatePbufferSurface(gMade.display, config, size);
    if (gMade.surface == EGL_NO_SURFACE) {
        why = eglFailure("creating a pbuffer");
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    gMade.context = eglCreateContext(gMade.display, config, EGL_NO_CONTEXT, version);
    if (gMade.context == EGL_NO_CONTEXT) {
        // The reason is read before destroy, whose own EGL calls would replace the error; destroy
        // then frees the surface already made.
        why = eglFailure("creating a GL ES 2.0 context");
        destroy();
        return false;
    }
    if (!eglMakeCurrent(gMade.display, gMade.surface, gMade.surface, gMade.context)) {
        why = eglFailure("making the context current");
        destroy();
        return false;
    }
    return true;
}

void DiagnosticContext::destroy() {
    if (gMade.display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context or surface that is still current, so both are released
    // first.
    eglMakeCurrent(gMade.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gMade.context != EGL_NO_CONTEXT) eglDestroyContext(gMade.display, gMade.context);
    if (gMade.surface != EGL_NO_SURFACE) eglDestroySurface(gMade.display, gMade.surface);
    // Cleared handles make a second destroy harmless. The display stays open for the next
    // makeCurrent.
    gMade.context = EGL_NO_CONTEXT;
    gMade.surface = EGL_NO_SURFACE;
}

}  // namespace casebook::jvm_test
