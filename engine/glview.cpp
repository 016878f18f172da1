/*
 * Keeps the frame, the window and the scale between design points and pixels in step. A change of
 * the frame or of the design size goes through update(), which derives the scale and the visible
 * size anew; a change of the window alone derives nothing and counts only when frameInWindow()
 * fits the frame into it. Touch mapping and the bar test use that same box.
 */
#include "engine/glview.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
GLContextAttrs gAttrs;

bool hasArea(Size size) {
    return size.width > 0 && size.height > 0;
}
}  // namespace

GLView::GLView(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), windowSize_(frameSize) {
    update();
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}
GLContextAttrs GLView::glContextAttrs() {
    return gAttrs;
}

void GLView::setFrameSize(Size frameSize) {
    windowSize_ = frameSize;
    setSceneFrame(frameSize);
}

void GLView::setWindowSize(Size windowSize) {
    windowSize_ = windowSize;
}

void GLView::setSceneFrame(Size frameSize) {
    frameSize_ = frameSize;
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    design_ = {width, height};
    hasDesign_ = width > 0 && height > 0;
    update();
}

float GLView::scaleFor(Size frame) const {
    if (!hasDesign_ || !hasArea(frame)) return 1.0f;
    // Fixed height: one scale for both axes from the height.
    return frame.height / design_.height;
}

void GLView::update() {
    scale_ = scaleFor(frameSize_);
    // The condition under which scaleFor() gives 1: a point is then a pixel.
    if (!hasDesign_ || !hasArea(frameSize_)) {
        visible_ = frameSize_;
        return;
    }
    // The width follows the frame.
    visible_ = {std::ceil(frameSize_.width / scale_), design_.height};
}

Rect GLView::frameInWindow(Size frame) const {
    if (frame == windowSize_) return {{0, 0}, windowSize_};
    if (!hasArea(frame) || !hasArea(windowSize_)) return {};
    // The tighter axis decides: a 1000x500 frame in an 800x600 window gets min(0.8, 1.2) = 0.8, so
    // 800x400 at (0, 100).
    const float fit = std::min(windowSize_.width / frame.width, windowSize_.height / frame.height);
    // Whole pixels, so that the bars are drawn clean and a touch maps as the frame is drawn.
    const float width = std::clamp(std::round(frame.width * fit), 1.0f, windowSize_.width);
    const float height = std::clamp(std::round(frame.height * fit), 1.0f, windowSize_.height);
    return {{std::floor((windowSize_.width - width) / 2),
             std::floor((windowSize_.height - height) / 2)},
            {width, height}};
}

Vec2 GLView::windowToFrame(Vec2 windowPixel) const {
    if (frameSize_ == windowSize_) return windowPixel;
    const Rect box = frameInWindow();
    if (box.empty()) return windowPixel;
    return {(windowPixel.x - box.minX()) * frameSize_.width / box.size.width,
            (windowPixel.y - box.minY()) * frameSize_.height / box.size.height};
}

bool GLView::onBar(Vec2 windowPixel) const {
    const Rect box = frameInWindow();
    // Needed because containsPoint() would put a point outside the window on a bar.
    if (box == Rect{{0, 0}, windowSize_}) return false;
    return !box.containsPoint(windowPixel);
}

GLView::WindowLayout::WindowLayout(GLView* view) : view_(view) {
    if (!view_) return;
    // Saved before setSceneFrame() overwrites it; the destructor restores it the same way, so
    // scale and visible size come back too.
    frame_ = view_->frameSize_;
    view_->setSceneFrame(view_->windowSize_);
}

GLView::WindowLayout::~WindowLayout() {
    if (view_) view_->setSceneFrame(frame_);
}

}  // namespace eng
