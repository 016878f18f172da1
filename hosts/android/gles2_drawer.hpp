#pragma once

#include "engine/platform/android/android_host.hpp"
#include "engine/platform/gles2/renderer.hpp"

namespace casebook::android_host {

// The frames of the Android host, drawn by the GLES2 renderer, which notices by itself a missing
// or a new context.
class Gles2Drawer final : public eng::android::FrameDrawer {
public:
    explicit Gles2Drawer(eng::Assets& assets) : renderer(assets) {}
    void draw(const eng::Director& director) override { renderer.draw(director); }

    eng::gles2::Renderer renderer;
};

}  // namespace casebook::android_host
