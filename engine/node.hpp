#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.hpp"

namespace eng {

class Action;
class Scene;

// Identifies a timer callback so that scheduling the same callback twice can be recognised.
// Member-function timers are identified by the target and the member pointer; other timers by a
// name the caller gives.
struct TimerId {
    std::string key;

    template <class T>
    static TimerId of(void (T::*method)(float)) {
        std::string bytes(sizeof(method), '\0');
        std::memcpy(bytes.data(), &method, sizeof(method));
        return {"m:" + bytes};
    }
    static TimerId named(std::string_view name) { return {"n:" + std::string(name)}; }
    friend bool operator==(const TimerId&, const TimerId&) = default;
};

enum class NodeKind { Node, Scene, Layer, Sprite, Label, Button, Menu, Particles };

// A node of the scene graph. A node owns its children; the game keeps plain pointers to the
// nodes it adds, valid for as long as their scene lives.
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual NodeKind kind() const { return NodeKind::Node; }

    // Children are drawn by z, then in the order they arrived at that z.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        adopt(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    // Moves a child to z and makes it the newest arrival there, so it comes in front of its z
    // peers even when z does not change.
    void reorderChild(Node* child, int z);
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* parent() const { return parent_; }
    int localZOrder() const { return z_; }

    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t opacity() const { return opacity_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B color() const { return color_; }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 anchorPoint() const { return anchor_; }
    Size contentSize() const { return contentSize_; }

    // In the parent's space, from position, anchor, content size, scale and rotation.
    Rect boundingBox() const;
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // A point in world (GL) space seen from this node. Under a singular transform (a zero scale
    // on the way) the result is NaN, which no box contains.
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // Actions run while the node's scene is running and the director is not paused.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    size_t numberOfRunningActions() const;

    // Timers on this node. A repeating timer first fires one interval after it is scheduled.
    // Scheduling a one-shot whose callback is already pending does nothing.
    template <class T>
    void schedule(void (T::*method)(float), float interval) {
        scheduleTimer(TimerId::of(method), bindTimer(method), interval, true);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleTimer(TimerId::of(method), bindTimer(method), delay, false);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unscheduleTimer(TimerId::of(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isTimerScheduled(TimerId::of(method));
    }
    void scheduleTimer(TimerId id, std::function<void(float)> callback, float seconds, bool repeat);
    void unscheduleTimer(const TimerId& id);
    bool isTimerScheduled(const TimerId& id) const;
    void unscheduleAllTimers();

    // True while the node belongs to the running scene and that scene is running: its timers
    // fire and its listeners hear touches.
    bool isRunning() const { return running_; }
    // True while its actions and particles move: while it runs, and while a fade still shows
    // the scene it belongs to going.
    bool isAnimated() const { return animated_; }
    Scene* scene() const;

    // Walks the subtree in drawing order: children below z 0, the node, the rest.
    void visitInDrawOrder(const std::function<void(const Node&)>& fn) const;

    // What a picture-based node shows; empty for others.
    virtual std::string_view pictureName() const { return {}; }

protected:
    void setContentSize(Size size) { contentSize_ = size; }
    virtual void onEnter();
    virtual void onExit();

private:
    friend class Director;
    friend class Scene;

    template <class T>
    std::function<void(float)> bindTimer(void (T::*method)(float)) {
        T* self = static_cast<T*>(this);
        return [self, method](float dt) { (self->*method)(dt); };
    }
    void adopt(std::unique_ptr<Node> child, int z);
    void stopRunning();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    int z_ = 0;

    Vec2 position_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    Color3B color_;
    Vec2 anchor_;
    Size contentSize_;
    bool running_ = false;
    bool animated_ = false;
};

// A full-screen node at the root of the graph; the director runs one at a time.
class Scene : public Node {
public:
    Scene();
    NodeKind kind() const override { return NodeKind::Scene; }
    // The name of the scene's first layer, for tools and traces; empty when it has none.
    std::string layerName() const;

private:
    friend class Director;
    void start() { onEnter(); }
    // A fade begins: timers and listeners stop, actions and particles go on until stop().
    void leave() { stopRunning(); }
    void stop() { onExit(); }
};

// A full-screen node that a screen of the game derives from; init() is its build.
class Layer : public Node {
public:
    Layer();
    NodeKind kind() const override { return NodeKind::Layer; }
    virtual bool init();
    // The name tools and traces know the screen by; each screen of the game answers its class
    // name.
    virtual std::string_view name() const { return "Layer"; }
};

}  // namespace eng
