#pragma once

#include <memory>
#include <string>

#include "engine/geometry.hpp"

namespace eng {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    friend bool operator==(const GLContextAttrs&, const GLContextAttrs&) = default;
};

enum class ResolutionPolicy {
    // The design height is kept; the visible width follows the frame's aspect.
    FixedHeight,
};

// The drawing surface: the window's size in pixels, the frame that the running scene is laid out
// for, and how design points map onto the frame.
//
// A scene takes its scale factors once, when it is built, so its frame stays while it runs. The
// two sizes are one until the window is resized under a running scene: that scene's frame is then
// drawn scaled uniformly into the window and centred, with black bars beside it, and the director
// gives the next scene the window's size.
class GLView {
public:
    GLView(std::string name, Size frameSize);
    virtual ~GLView() = default;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs glContextAttrs();

    const std::string& name() const { return name_; }
    Size frameSize() const { return frameSize_; }
    Size windowSize() const { return windowSize_; }
    // The frame and the window at once.
    void setFrameSize(Size frameSize);
    // The window alone: the running scene keeps its frame.
    void setWindowSize(Size windowSize);
    // The frame of a scene that starts: the size it was built for (the director's call).
    void setSceneFrame(Size frameSize);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return design_; }
    Size visibleSize() const { return visible_; }
    Vec2 visibleOrigin() const { return {0.0f, 0.0f}; }
    // Pixels per design point.
    float scale() const { return scale_; }
    // The same for a frame of another size.
    float scaleFor(Size frame) const;

    // Where a frame of that size is drawn in the window, in whole window pixels (y down): scaled
    // uniformly to fit and centred; the whole window when the two have one size.
    Rect frameInWindow(Size frame) const;
    Rect frameInWindow() const { return frameInWindow(frameSize_); }
    // A window pixel (y down) to a pixel of the frame (y down) through frameInWindow(); a point
    // off the frame maps to one beyond its edges.
    Vec2 windowToFrame(Vec2 windowPixel) const;
    // The point lies on a bar beside the frame (never so where the frame fills the window).
    bool onBar(Vec2 windowPixel) const;

    // A frame pixel (y down) to a point of the view (design points, y down).
    Vec2 frameToView(Vec2 pixel) const { return {pixel.x / scale_, pixel.y / scale_}; }
    // A design point (y up) to a frame pixel (y down).
    Vec2 glToFrame(Vec2 gl) const { return {gl.x * scale_, (visible_.height - gl.y) * scale_}; }

    // While one lives the view is laid out for the window: a scene built meanwhile takes the
    // window's size, which the director makes its frame when it starts. The running scene's
    // frame comes back at the end.
    class WindowLayout {
    public:
        explicit WindowLayout(GLView* view);
        ~WindowLayout();
        WindowLayout(const WindowLayout&) = delete;
        WindowLayout& operator=(const WindowLayout&) = delete;

    private:
        GLView* view_;
        Size frame_;
    };

private:
    void update();

    std::string name_;
    Size frameSize_;
    Size windowSize_;
    Size design_;
    Size visible_;
    float scale_ = 1.0f;
    bool hasDesign_ = false;
};

}  // namespace eng
