/*
 * Routes touches to the listeners of a scene graph. A touch that begins is offered from the
 * frontmost node backwards, and the ids of the listeners that accept it are stored under the
 * touch's id; later phases skip the tree and go straight to those ids. Listeners are held by id
 * rather than by pointer between callbacks, because a callback may add or remove listeners.
 */
#include "engine/touch.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/director.hpp"
#include "engine/node.hpp"

namespace eng {

Vec2 Touch::location() const {
    return Director::getInstance()->convertToGL(view_);
}

void EventDispatcher::addListener(std::unique_ptr<TouchListener> listener, Node* node) {
    listeners_.push_back(std::make_unique<Entry>(Entry{nextId_++, node, std::move(listener)}));
}

// Claims are left alone: a removed listener's id is no longer found, and ids are not reused. The
// pause goes too, since `paused_` compares addresses and a later node could get the same one.
void EventDispatcher::removeListenersFor(const Node* node) {
    std::erase_if(listeners_, [node](const auto& entry) { return entry->node == node; });
    std::erase(paused_, node);
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node) {
    if (!isPaused(node)) paused_.push_back(node);
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node) {
    std::erase(paused_, node);
}

bool EventDispatcher::isPaused(const Node* node) const {
    return std::find(paused_.begin(), paused_.end(), node) != paused_.end();
}

// Follows the raw node pointer, so a node's listeners must be removed before the node is
// destroyed.
bool EventDispatcher::live(const Entry& entry) const {
    return entry.node->isRunning() && !isPaused(entry.node);
}

EventDispatcher::Entry* EventDispatcher::find(uint64_t id) {
    for (auto& entry : listeners_) {
        if (entry->id == id) return entry.get();
    }
    return nullptr;
}

void EventDispatcher::dispatch(Touch& touch, TouchPhase phase, const Node* root) {
    // While disabled, an end or cancel is dropped as well, so its claim stays until dropClaims()
    // or until a touch with the same id begins.
    if (!enabled_) return;
    if (phase != TouchPhase::Began) {
        deliver(touch, phase);
    } else if (root) {
        offer(touch, *root);
    }
}

void EventDispatcher::offer(Touch& touch, const Node& root) {
    // Front to back: the reverse of drawing order.
    std::unordered_map<const Node*, size_t> drawIndex;
    size_t index = 0;
    root.visitInDrawOrder([&](const Node& node) { drawIndex[&node] = index++; });
    std::vector<std::pair<size_t, uint64_t>> order;
    for (const auto& entry : listeners_) {
        const auto found = drawIndex.find(entry->node);
        // Nodes that the walk from `root` did not visit get no offer.
        if (found != drawIndex.end()) order.emplace_back(found->second, entry->id);
    }
    // Newer listeners of the same node first, like nodes added later.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        // Descending on both: draw index 7 comes before 3, and at the same index id 12 comes
        // before id 9.
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    auto& claimed = claims_[touch.id()];
    claimed.clear();
    for (const auto& [drawn, id] : order) {
        // Earlier callbacks may have added or removed listeners; look each one up again.
        Entry* entry = find(id);
        if (!entry || !live(*entry) || !entry->listener->onTouchBegan) continue;
        // Read before the callback, which may remove the listener and free the entry.
        const bool swallow = entry->listener->swallowTouches();
        if (entry->listener->onTouchBegan(touch)) {
            // Looked up again rather than through `claimed`, which dangles if the callback called
            // dropClaims().
            claims_[touch.id()].push_back(id);
            if (swallow || !enabled_) break;
        }
        if (!enabled_) break;
    }
}

void EventDispatcher::deliver(Touch& touch, TouchPhase phase) {
    const auto found = claims_.find(touch.id());
    if (found == claims_.end()) return;
    // A copy, because the entry is erased below for a touch that is over, and a handler may change
    // `claims_` during the loop.
    const std::vector<uint64_t> claimed = found->second;
    if (phase != TouchPhase::Moved) claims_.erase(found);
    for (const uint64_t id : claimed) {
        Entry* entry = find(id);
        if (!entry || !live(*entry)) continue;
        TouchListener& listener = *entry->listener;
        const auto& handler = phase == TouchPhase::Moved   ? listener.onTouchMoved
                              : phase == TouchPhase::Ended ? listener.onTouchEnded
                                                           : listener.onTouchCancelled;
        if (handler) {
            // Keep the handler alive: it may remove its own listener.
            const auto call = handler;
            call(touch);
        }
        if (!enabled_) break;
    }
}

}  // namespace eng
