#pragma once

#include <functional>

namespace eng {
class Director;
}

namespace casebook::android_host {

// Draws the frame after the director has stepped it, on the rendering thread. Nothing draws until
// a renderer installs one; the frame loop calls whatever is set here.
using FrameDraw = std::function<void(eng::Director&)>;
void setFrameDraw(FrameDraw draw);

}  // namespace casebook::android_host
