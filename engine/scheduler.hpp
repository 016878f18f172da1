#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/clock.hpp"
#include "engine/node.hpp"

namespace eng {

// Timers on nodes. They fire in due-time order, ties in the order the timers were created. A
// timer of a node that is not running waits; its delay starts counting when the node starts
// running.
class Scheduler {
public:
    void add(Node* target, TimerId id, std::function<void(float)> callback, Micros period,
             bool repeat);
    void remove(const Node* target, const TimerId& id);
    bool has(const Node* target, const TimerId& id) const;
    void removeAll(const Node* target);
    // The target started running: its waiting timers get their due times.
    void activate(const Node* target);

    // The earliest due time among the timers of running nodes, or false.
    bool nextDue(Micros& due) const;
    // Fires the earliest due timer if it is due by `until`; the scheduler's clock moves to its
    // due time first, so that timers scheduled inside the callback count from it.
    bool fireNext(Micros until);

    // Time from which newly scheduled timers count.
    Micros now() const { return now_; }
    void setNow(Micros now) { now_ = now; }
    size_t size() const;

private:
    struct Timer {
        const Node* target;
        TimerId id;
        std::function<void(float)> callback;
        Micros period;
        bool repeat;
        bool started;
        Micros due;
        uint64_t order;
        bool dead = false;
    };
    Timer* earliest() const;
    void sweep();

    std::vector<std::unique_ptr<Timer>> timers_;
    uint64_t nextOrder_ = 0;
    Micros now_ = 0;
    int firing_ = 0;
};

}  // namespace eng
