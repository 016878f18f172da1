#pragma once

#include <memory>
#include <new>
#include <utility>

#include "engine/director.hpp"
#include "engine/node.hpp"

namespace casebook {

inline constexpr float kBoardWidth = 1024.0f;
inline constexpr float kBoardHeight = 768.0f;

// The scale factors of the design board, taken from the visible size when a scene is built.
struct BoardScale {
    float scaleX = 0.0f;
    float scaleY = 0.0f;

    static BoardScale fromVisibleSize(eng::Size visible) {
        return {visible.width / kBoardWidth, visible.height / kBoardHeight};
    }
    // A design point in layer space: the ratio first, then the product, in float.
    static eng::Vec2 point(eng::Size visible, float x, float y) {
        return {visible.width / kBoardWidth * x, visible.height / kBoardHeight * y};
    }
};

inline eng::Size visibleSize() {
    return eng::Director::getInstance()->getVisibleSize();
}

// A design point on the current board.
inline eng::Vec2 designPoint(float x, float y) {
    return BoardScale::point(visibleSize(), x, y);
}

inline bool hits(const eng::Node* node, eng::Vec2 point) {
    return node && node->boundingBox().containsPoint(point);
}

// The press bounce: up to k times the mean scale and back in 0.2 s each. k * (sx + sy) is
// taken in double before the halving and rounding to float; the mean is taken in float.
void pressBounce(eng::Node* node, double k, float scaleX, float scaleY);

// A screen's factory: allocation that cannot throw, value-initialised fields, the build.
// Nothing when either fails.
template <class LayerT, class... Args>
std::unique_ptr<LayerT> createLayer(Args&&... args) {
    std::unique_ptr<LayerT> layer(new (std::nothrow) LayerT(std::forward<Args>(args)...));
    if (!layer || !layer->init()) return nullptr;
    return layer;
}

// A new scene holding a new layer of the class as its only child, laid out for the window; nothing
// when the layer cannot be made.
template <class LayerT, class... Args>
std::unique_ptr<eng::Scene> createSceneWith(Args&&... args) {
    const eng::GLView::WindowLayout forTheWindow(eng::Director::getInstance()->getOpenGLView());
    auto layer = createLayer<LayerT>(std::forward<Args>(args)...);
    if (!layer) return nullptr;
    auto scene = std::make_unique<eng::Scene>();
    scene->addChild(std::move(layer));
    return scene;
}

// Fades to a new scene. A scene that could not be made leaves the running one in place.
void changeScene(std::unique_ptr<eng::Scene> scene);

}  // namespace casebook
