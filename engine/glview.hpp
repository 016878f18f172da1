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

// The drawing surface: its frame size in pixels and how design points map onto it.
class GLView {
public:
    GLView(std::string name, Size frameSize);
    virtual ~GLView() = default;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs glContextAttrs();

    const std::string& name() const { return name_; }
    Size frameSize() const { return frameSize_; }
    void setFrameSize(Size frameSize);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return design_; }
    Size visibleSize() const { return visible_; }
    Vec2 visibleOrigin() const { return {0.0f, 0.0f}; }
    // Pixels per design point.
    float scale() const { return scale_; }

    // A frame pixel (y down) to a point of the view (design points, y down).
    Vec2 frameToView(Vec2 pixel) const { return {pixel.x / scale_, pixel.y / scale_}; }
    // A design point (y up) to a frame pixel (y down).
    Vec2 glToFrame(Vec2 gl) const { return {gl.x * scale_, (visible_.height - gl.y) * scale_}; }

private:
    void update();

    std::string name_;
    Size frameSize_;
    Size design_;
    Size visible_;
    float scale_ = 1.0f;
    bool hasDesign_ = false;
};

}  // namespace eng
