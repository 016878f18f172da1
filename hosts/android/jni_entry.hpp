#pragma once

#include <functional>

namespace eng {
class Director;
}

namespace casebook::android_host {

// Draws the frame after the director has stepped it, on the rendering thread. The first surface
// with a current EGL context installs the GL ES 2.0 renderer here; the frame loop calls whatever
// is set.
using FrameDraw = std::function<void(eng::Director&)>;
void setFrameDraw(FrameDraw draw);

}  // namespace casebook::android_host
