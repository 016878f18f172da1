/*
 * Keeps timers for nodes and fires them one at a time, earliest due time first. A caller can
 * repeat fireNext with a fixed limit until it returns false; each firing brings the clock up to
 * that timer's due time. Cancelling only marks a timer dead, and a sweep erases the dead ones once
 * no callback is running.
 */
#include "engine/scheduler.hpp"

#include <algorithm>

namespace eng {

void Scheduler::add(Node* target, TimerId id, std::function<void(float)> callback, Micros period,
                    bool repeat) {
    // While a timer with this target and id is alive, a second add is ignored and the first
    // callback and period stay.
    if (has(target, id)) return;
    const bool started = target->isRunning();
    timers_.push_back(std::make_unique<Timer>(Timer{target, std::move(id), std::move(callback),
                                                    std::max<Micros>(period, 0), repeat, started,
                                                    started ? now_ + period : 0, nextOrder_++}));
}

void Scheduler::remove(const Node* target, const TimerId& id) {
    for (auto& timer : timers_) {
        if (timer->target == target && !timer->dead && timer->id == id) timer->dead = true;
    }
    sweep();
}

bool Scheduler::has(const Node* target, const TimerId& id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return timer->target == target && !timer->dead && timer->id == id;
    });
}

void Scheduler::removeAll(const Node* target) {
    for (auto& timer : timers_) {
        if (timer->target == target) timer->dead = true;
    }
    sweep();
}

void Scheduler::activate(const Node* target) {
    for (auto& timer : timers_) {
        if (timer->target == target && !timer->started && !timer->dead) {
            timer->started = true;
            timer->due = now_ + timer->period;
        }
    }
}

Scheduler::Timer* Scheduler::earliest() const {
    Timer* best = nullptr;
    for (const auto& timer : timers_) {
        // A started timer keeps its due time while its node is stopped, so it may be overdue when
        // the node runs again.
        if (timer->dead || !timer->started || !timer->target->isRunning()) continue;
        if (!best || timer->due < best->due ||
            (timer->due == best->due && timer->order < best->order)) {
            best = timer.get();
        }
    }
    return best;
}

bool Scheduler::nextDue(Micros& due) const {
    const Timer* timer = earliest();
    if (!timer) return false;
    due = timer->due;
    return true;
}

bool Scheduler::fireNext(Micros until) {
    Timer* timer = earliest();
    if (!timer || timer->due > until) return false;
    // An overdue timer must not move the clock back.
    now_ = std::max(now_, timer->due);
    const float elapsed = toSeconds(timer->period);
    // Marked dead before the call, so that the callback can add the same id again.
    if (!timer->repeat) timer->dead = true;
    // The callback may schedule timers (the vector may grow) or cancel this one; keep the
    // callback alive and look the timer up again afterwards by its identity.
    const auto callback = timer->callback;
    const uint64_t order = timer->order;
    ++firing_;
    callback(elapsed);
    --firing_;
    // Repeats count from the due time: with period 20 and `until` 100, a timer due at 30 fires at
    // 30, 50, 70 and 90.
    for (auto& t : timers_) {
        if (t->order != order || t->dead) continue;
        // A zero period would fire forever within one step; it fires once per step instead.
        t->due = t->period > 0 ? t->due + t->period : until + 1;
    }
    sweep();
    return true;
}

size_t Scheduler::size() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; }));
}

void Scheduler::sweep() {
    // A removal inside a callback erases nothing yet; the outermost fireNext sweeps after its
    // callback returns.
    if (firing_ > 0) return;
    std::erase_if(timers_, [](const auto& timer) { return timer->dead; });
}

}  // namespace eng
