#pragma once

// The touches that the Android host's threads hand to its rendering thread between two frames.

#include <cstddef>
#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/geometry.hpp"
#include "engine/runtime.hpp"

namespace eng::android {

struct TouchEvent {
    using Phase = TouchPhase;
    Phase phase;
    int id;
    Vec2 pixel;
};

// A queue of at most kBound events, whatever its source sends, whose push looks at no queued
// event but the one it may replace.
//
// A touch is open from the began the queue takes to the end (ended or cancelled) it takes, and
// each open touch keeps a place in the queue for its end, so that every touch handed on as begun
// is handed on as ended too, once its source ends it. So:
// - a began is refused when its touch is open already, or when the queue has no place for it and
//   its end;
// - a move or an end of a touch that is not open is dropped;
// - a move of a touch whose last queued event is a move replaces that one's point; another move
//   is dropped when only the places kept for ends are left (the next move or the end carries the
//   touch on from there);
// - the end of an open touch always finds its place.
// Not thread-safe: the host guards it.
class TouchQueue {
public:
    static constexpr size_t kBound = 256;

    void push(const TouchEvent& event) {
        const auto open = open_.find(event.id);
        switch (event.phase) {
            case TouchEvent::Phase::Began:
                if (open != open_.end() || events_.size() + open_.size() + 2 > kBound) return;
                open_.emplace(event.id, std::nullopt);
                events_.push_back(event);
                return;
            case TouchEvent::Phase::Moved:
                if (open == open_.end()) return;
                if (const std::optional<size_t> lastMove = open->second) {
                    events_[*lastMove].pixel = event.pixel;
                    return;
                }
                if (events_.size() + open_.size() + 1 > kBound) return;
                open->second = events_.size();
                events_.push_back(event);
                return;
            case TouchEvent::Phase::Ended:
            case TouchEvent::Phase::Cancelled:
                if (open == open_.end()) return;
                open_.erase(open);
                events_.push_back(event);
                return;
        }
    }

    // Everything queued, oldest first; the queue is empty afterwards, and the touches that are
    // open stay open.
    std::deque<TouchEvent> take() {
        for (auto& [id, lastMove] : open_)
            lastMove.reset();
        std::deque<TouchEvent> out;
        out.swap(events_);
        return out;
    }

    size_t size() const { return events_.size(); }

private:
    std::deque<TouchEvent> events_;
    // Each open touch's id, and where its last queued event is when that is a move.
    std::unordered_map<int, std::optional<size_t>> open_;
};

}  // namespace eng::android
