/*
 * Turns a frame size in pixels and a design size in points into one scale and a visible size. The
 * constructor and both size setters end in update(), so the derived values follow their inputs.
 */
#include "engine/glview.hpp"

#include <cmath>

namespace eng {
namespace {
GLContextAttrs gAttrs;
}

GLView::GLView(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {
    update();
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}
GLContextAttrs GLView::glContextAttrs() {
    return gAttrs;
}

void GLView::setFrameSize(Size frameSize) {
    frameSize_ = frameSize;
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    design_ = {width, height};
    hasDesign_ = width > 0 && height > 0;
    update();
}

void GLView::update() {
    if (!hasDesign_ || !(frameSize_.height > 0) || !(frameSize_.width > 0)) {
        visible_ = frameSize_;
        scale_ = 1.0f;
        return;
    }
    // Fixed height: one scale for both axes from the height; the width follows the frame.
    scale_ = frameSize_.height / design_.height;
    // A 1920x1080 frame with a design height of 640 gives scale 1.6875 and a width of ceil(1137.8)
    // = 1138 points.
    visible_ = {std::ceil(frameSize_.width / scale_), design_.height};
}

}  // namespace eng
