#pragma once

// The touches that the Android host's threads hand to its rendering thread between two frames.

#include <algorithm>
#include <cstddef>
#include <deque>

#include "engine/geometry.hpp"
#include "engine/runtime.hpp"

namespace eng::android {

struct TouchEvent {
    using Phase = TouchPhase;
    Phase phase;
    int id;
    Vec2 pixel;
};

// A queue that a flood of moves cannot grow: a move of a touch whose last queued event is a move
// replaces that one's point, and a queue at its bound lets its oldest move go. A began, ended or
// cancelled is never dropped, so only they take the queue past its bound, at the pace of
// fingers. Not thread-safe: the host guards it.
class TouchQueue {
public:
    static constexpr size_t kBound = 256;

    void push(const TouchEvent& event) {
        if (event.phase == TouchEvent::Phase::Moved) {
            const auto last = std::find_if(events_.rbegin(), events_.rend(),
                                           [&](const TouchEvent& e) { return e.id == event.id; });
            if (last != events_.rend() && last->phase == TouchEvent::Phase::Moved) {
                last->pixel = event.pixel;
                return;
            }
        }
        if (events_.size() >= kBound) {
            const auto oldestMove = std::find_if(
                events_.begin(), events_.end(),
                [](const TouchEvent& e) { return e.phase == TouchEvent::Phase::Moved; });
            if (oldestMove != events_.end()) {
                events_.erase(oldestMove);
            } else if (event.phase == TouchEvent::Phase::Moved) {
                return;  // the only move there is, and so the oldest
            }
        }
        events_.push_back(event);
    }

    // Everything queued, oldest first; the queue is empty afterwards.
    std::deque<TouchEvent> take() {
        std::deque<TouchEvent> out;
        out.swap(events_);
        return out;
    }

    size_t size() const { return events_.size(); }

private:
    std::deque<TouchEvent> events_;
};

}  // namespace eng::android
