/*
 * Keeps the scene graph sorted for drawing, composes transforms up the parent chain and passes
 * entering and leaving down to the children. Actions, timers and listeners are held by the
 * director's services under the node's address, so the methods for them forward there and do
 * nothing when no director exists. Two flags carry the life cycle: entering sets both, a fade
 * clears only running_, and leaving clears both.
 */
#include "engine/node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions.hpp"
#include "engine/director.hpp"

namespace eng {

Node::Node() = default;

// The services know the node by its address, so its entries must go before that address dies. The
// children are destroyed after this body and remove their own.
Node::~Node() {
    if (auto* director = Director::getInstance()) {
        director->scheduler().removeAll(this);
        director->actionManager().removeAll(this);
        director->eventDispatcher().removeListenersFor(this);
    }
}

void Node::adopt(std::unique_ptr<Node> child, int z) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    // Children stay sorted by z, then arrival: a newcomer goes after every child of its z.
    const auto at = std::upper_bound(children_.begin(), children_.end(), z,
                                     [](int value, const auto& c) { return value < c->z_; });
    children_.insert(at, std::move(child));
    // Comes after the parent link and the insertion, so onEnter() sees the child in its place.
    // Under a parent that is not running the child waits for the parent's own onEnter().
    if (running_) raw->onEnter();
}

void Node::reorderChild(Node* child, int z) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [child](const auto& c) { return c.get() == child; });
    if (found == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*found);
    // The emptied slot must go before the search below, whose comparison would otherwise
    // dereference a null pointer.
    children_.erase(found);
    owned->z_ = z;
    const auto at = std::upper_bound(children_.begin(), children_.end(), z,
                                     [](int value, const auto& c) { return value < c->z_; });
    children_.insert(at, std::move(owned));
}

Affine Node::nodeToParentTransform() const {
    // Translate to position, rotate (clockwise), scale, then move the anchor to the origin.
    const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cosine = rotation_ == 0.0f ? 1.0f : std::cos(radians);
    const float sine = rotation_ == 0.0f ? 0.0f : std::sin(radians);
    const float ax = anchor_.x * contentSize_.width;
    const float ay = anchor_.y * contentSize_.height;
    Affine t;
    t.a = cosine * scaleX_;
    t.b = sine * scaleX_;
    t.c = -sine * scaleY_;
    t.d = cosine * scaleY_;
    // Makes the anchor land on the position: a 100x50 node anchored at its middle, scaled by 2 and
    // placed at (200, 100), gets tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent goes on the left because the right-hand transform is applied first. Nothing is
    // cached, so the cost grows with the depth.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({{0, 0}, contentSize_});
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    auto* director = Director::getInstance();
    if (!action || !director) return nullptr;
    return director->actionManager().add(this, std::move(action), director->gameTime());
}

void Node::stopAllActions() {
    if (auto* director = Director::getInstance()) director->actionManager().removeAll(this);
}

size_t Node::numberOfRunningActions() const {
    auto* director = Director::getInstance();
    return director ? director->actionManager().count(this) : 0;
}

void Node::scheduleTimer(TimerId id, std::function<void(float)> callback, float seconds,
                         bool repeat) {
    if (auto* director = Director::getInstance()) {
        director->scheduler().add(this, std::move(id), std::move(callback), toMicros(seconds),
                                  repeat);
    }
}

void Node::unscheduleTimer(const TimerId& id) {
    if (auto* director = Director::getInstance()) director->scheduler().remove(this, id);
}

bool Node::isTimerScheduled(const TimerId& id) const {
    auto* director = Director::getInstance();
    return director && director->scheduler().has(this, id);
}

void Node::unscheduleAllTimers() {
    if (auto* director = Director::getInstance()) director->scheduler().removeAll(this);
}

// Null while the topmost ancestor is not a scene, as in a subtree not yet added to one.
Scene* Node::scene() const {
    const Node* node = this;
    while (node->parent_)
        node = node->parent_;
    return node->kind() == NodeKind::Scene ? static_cast<Scene*>(const_cast<Node*>(node)) : nullptr;
}

void Node::visitInDrawOrder(const std::function<void(const Node&)>& fn) const {
    // Relies on the children being sorted by z: with -1, 0 and 2 the order is -1, this node, 0, 2.
    // Invisible nodes are visited too, so `fn` has to test for that itself.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visitInDrawOrder(fn);
    fn(*this);
    for (; i < children_.size(); ++i)
        children_[i]->visitInDrawOrder(fn);
}

void Node::onEnter() {
    running_ = animated_ = true;
    if (auto* director = Director::getInstance()) {
        director->scheduler().activate(this);
        director->actionManager().activate(this, director->gameTime());
    }
    // Goes by index because an override of onEnter() may add a child to this node, and the
    // insertion would invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onEnter();
}

void Node::onExit() {
    running_ = animated_ = false;
    for (const auto& child : children_)
        child->onExit();
}

// Leaves animated_ set and, unlike onExit(), is not virtual, so no override hears of the fade.
void Node::stopRunning() {
    running_ = false;
    for (const auto& child : children_)
        child->stopRunning();
}

Scene::Scene() {
    if (auto* director = Director::getInstance()) setContentSize(director->getVisibleSize());
}

std::string Scene::layerName() const {
    // Looks only at the child lowest in drawing order; the test of its kind is what makes the cast
    // below valid.
    if (children().empty() || children().front()->kind() != NodeKind::Layer) return {};
    return std::string(static_cast<const Layer&>(*children().front()).name());
}

Layer::Layer() {
    if (auto* director = Director::getInstance()) setContentSize(director->getVisibleSize());
}

bool Layer::init() {
    return true;
}

}  // namespace eng
