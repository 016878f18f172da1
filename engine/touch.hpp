#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/geometry.hpp"

namespace eng {

class Node;

// Where a touch is in its life, from the host to the listeners.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
public:
    Touch(int id, Vec2 locationInView) : id_(id), view_(locationInView) {}
    int id() const { return id_; }
    // Design points, y down, as the view reports it.
    Vec2 locationInView() const { return view_; }
    // Design points, y up (the GL space that nodes live in).
    Vec2 location() const;

private:
    int id_;
    Vec2 view_;
};

// A single-touch listener: began decides whether the touch is claimed; a claimed touch's moves,
// end and cancel come to the same listener.
class TouchListener {
public:
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;

    // A claimed touch is not offered to the listeners behind this one.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool swallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

// Offers touches to listeners in scene-graph order: the node drawn in front is asked first.
class EventDispatcher {
public:
    void addListener(std::unique_ptr<TouchListener> listener, Node* node);
    void removeListenersFor(const Node* node);
    // Pauses the listeners of this node only, not those of its children.
    void pauseEventListenersForTarget(const Node* node);
    void resumeEventListenersForTarget(const Node* node);
    bool isPaused(const Node* node) const;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // A touch that begins is offered to the listeners of `root`'s tree (none without a root);
    // its moves, end and cancel go to the listeners that claimed it.
    void dispatch(Touch& touch, TouchPhase phase, const Node* root);
    // Forgets every claim (the scene they belonged to is gone or frozen).
    void dropClaims() { claims_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        uint64_t id;
        Node* node;
        std::unique_ptr<TouchListener> listener;
    };
    void offer(Touch& touch, const Node& root);
    void deliver(Touch& touch, TouchPhase phase);
    Entry* find(uint64_t id);
    bool live(const Entry& entry) const;

    std::vector<std::unique_ptr<Entry>> listeners_;
    std::vector<const Node*> paused_;
    std::map<int, std::vector<uint64_t>> claims_;
    uint64_t nextId_ = 1;
    bool enabled_ = true;
};

}  // namespace eng
