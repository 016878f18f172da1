/*
 * Changes nodes over time. ActionManager owns the actions and passes each the time since its
 * start; FiniteAction::advance turns that into a share t of the duration, and update(t) sets the
 * node's value for it. start() must come before update(), because it stores the target and the
 * value to begin from. Values are worked out from that start and t, not added up frame by frame,
 * so uneven frames cause no drift. Sequence, EaseAction and RepeatForever drive inner actions
 * through the same calls.
 */
#include "engine/actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {

// Only t == 1 is pinned to the target: an easing such as back-in-out runs past 1 on purpose.
float lerp(float from, float to, double t) {
    // In float arithmetic, from + (to - from) can miss the target by a rounding error, so the end
    // value is returned as it is.
    if (t == 1.0) return to;
    return from + static_cast<float>(static_cast<double>(to - from) * t);
}

}  // namespace

// Returns true once the action is finished. An action of no length finishes at its first call,
// which also avoids a division by zero. With a duration of 1,000,000 µs, 250,000 elapsed gives
// update(0.25).
bool FiniteAction::advance(Micros elapsed) {
    if (duration_ <= 0 || elapsed >= duration_) {
        update(1.0);
        return true;
    }
    update(static_cast<double>(std::max<Micros>(elapsed, 0)) / static_cast<double>(duration_));
    return false;
}

std::unique_ptr<MoveTo> MoveTo::create(float seconds, Vec2 to) {
    return std::make_unique<MoveTo>(seconds, to);
}
void MoveTo::start(Node* target) {
    Action::start(target);
    from_ = target->position();
}
void MoveTo::update(double t) {
    target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

std::unique_ptr<ScaleTo> ScaleTo::create(float seconds, float scale) {
    return std::make_unique<ScaleTo>(seconds, scale, scale);
}
std::unique_ptr<ScaleTo> ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(seconds, scaleX, scaleY);
}
void ScaleTo::start(Node* target) {
    Action::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(double t) {
    target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

std::unique_ptr<RotateBy> RotateBy::create(float seconds, float degrees) {
    return std::make_unique<RotateBy>(seconds, degrees);
}
void RotateBy::start(Node* target) {
    Action::start(target);
    from_ = target->rotation();
}
void RotateBy::update(double t) {
    target_->setRotation(lerp(from_, from_ + delta_, t));
}

std::unique_ptr<FadeOut> FadeOut::create(float seconds) {
    return std::make_unique<FadeOut>(seconds);
}
void FadeOut::start(Node* target) {
    Action::start(target);
    from_ = target->opacity();
}
void FadeOut::update(double t) {
    // Half of 255 is 127.5 and rounds to 128. An easing can pass a t below 0, which would give
    // more than 255, hence the clamp before the cast.
    const double value = t >= 1.0 ? 0.0 : std::round(from_ * (1.0 - t));
    target_->setOpacity(static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)));
}

std::unique_ptr<FrameAnimation> FrameAnimation::create(std::vector<std::string> frames, float delay,
                                                       int loops) {
    return std::make_unique<FrameAnimation>(std::move(frames), delay, loops);
}
FrameAnimation::FrameAnimation(std::vector<std::string> frames, float delay, int loops)
    : FiniteAction(toMicros(delay) * static_cast<Micros>(frames.size()) * std::max(loops, 0), 0),
      frames_(std::move(frames)),
      loops_(std::max(loops, 0)) {}
void FrameAnimation::start(Node* target) {
    Action::start(target);
    // No step has this number, so the first update after a start sets a picture.
    shown_ = -1;
}
void FrameAnimation::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty() || loops_ == 0) return;
    const long total = static_cast<long>(frames_.size()) * loops_;
    // With 3 frames and 2 loops, total is 6: t = 0.5 gives step 3, the first frame again. At t = 1
    // the limit keeps step 5, the last frame, instead of wrapping round to the first.
    const long step = std::min(static_cast<long>(t * static_cast<double>(total)), total - 1);
    if (step == shown_) return;
    shown_ = step;
    sprite->setPicture(frames_[static_cast<size_t>(step) % frames_.size()]);
}

Micros Sequence::total(const std::vector<std::unique_ptr<FiniteAction>>& steps) {
    Micros sum = 0;
    for (const auto& step : steps)
        sum += step->duration();
    return sum;
}
Sequence::Sequence(std::vector<std::unique_ptr<FiniteAction>> steps)
    : FiniteAction(total(steps), 0), steps_(std::move(steps)) {}
void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    // The first step starts with the sequence, so it takes its start values at the same moment
    // as an action run on its own would.
    currentStarted_ = !steps_.empty();
    if (currentStarted_) steps_.front()->start(target);
}
void Sequence::update(double t) {
    // Rounded, not truncated: t came from a whole number of microseconds, and a step must be
    // finished at the very microsecond it ends.
    const Micros elapsed =
        t >= 1.0 ? duration() : std::llround(t * static_cast<double>(duration()));
    Micros stepStart = 0;
    for (size_t i = 0; i < current_; ++i)
        stepStart += steps_[i]->duration();
    // Finish every step that the elapsed time has passed, then place the current one.
    while (current_ < steps_.size()) {
        // For steps of 300,000 and 200,000 µs, t = 0.8 is 400,000 elapsed: the first step is
        // finished and the second is advanced by 100,000, half its length.
        FiniteAction& step = *steps_[current_];
        if (!currentStarted_) {
            step.start(target_);
            currentStarted_ = true;
        }
        const Micros local = elapsed - stepStart;
        // Rounding can bring elapsed up to the full length while t is still below 1; the last step
        // then stays current until t reaches 1.
        const bool last = current_ + 1 == steps_.size();
        if (local < step.duration() || (last && t < 1.0)) {
            step.advance(local);
            return;
        }
        // A step that falls wholly between two frames still gets its start and its final update,
        // so the next step starts from the value it leaves.
        step.update(1.0);
        stepStart += step.duration();
        ++current_;
        currentStarted_ = false;
    }
}

EaseAction::EaseAction(std::unique_ptr<FiniteAction> inner)
    : FiniteAction(inner->duration(), 0), inner_(std::move(inner)) {}
void EaseAction::start(Node* target) {
    Action::start(target);
    inner_->start(target);
}
// Both ends bypass the curve, so the inner action gets exactly 0 and 1 whatever rounding the curve
// has.
void EaseAction::update(double t) {
    if (t >= 1.0) {
        inner_->update(1.0);
    } else {
        inner_->update(t <= 0.0 ? 0.0 : ease(t));
    }
}

std::unique_ptr<EaseBackInOut> EaseBackInOut::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<EaseBackInOut>(std::move(inner));
}
// Each half has its own cubic, and they meet at 0.5. The curve leaves the range 0 to 1 near both
// ends: t = 0.1 gives about -0.0375 and t = 0.9 about 1.0375.
double EaseBackInOut::curve(double t) {
    constexpr double overshoot = 1.70158 * 1.525;
    t *= 2;
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

std::unique_ptr<EaseBounceOut> EaseBounceOut::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<EaseBounceOut>(std::move(inner));
}
// Four parabolas that meet at 1, since 7.5625 is 2.75 squared. Between the meeting points the
// value dips to 0.75, 0.9375 and 0.984375.
double EaseBounceOut::curve(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<FiniteAction> inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
}
void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
    roundStart_ = 0;
}
bool RepeatForever::advance(Micros elapsed) {
    const Micros length = inner_->duration();
    if (length <= 0) {
        // A round of no length runs once per step instead of endlessly.
        inner_->update(1.0);
        inner_->start(target_);
        return false;
    }
    // Every round passed is finished before the restart, so a RotateBy goes on from the angle it
    // reached. With a length of 1,000,000 µs, roundStart_ at 1,000,000 and 2,300,000 elapsed, one
    // round ends and the next is advanced by 300,000.
    while (elapsed - roundStart_ >= length) {
        inner_->advance(length);
        roundStart_ += length;
        inner_->start(target_);
    }
    inner_->advance(elapsed - roundStart_);
    return false;
}

// An action on a target that is not running waits for activate(), which then sets its start time.
// The manager keeps ownership; the returned pointer is valid until the entry is swept.
Action* ActionManager::add(Node* target, std::unique_ptr<Action> action, Micros now) {
    Action* raw = action.get();
    const bool running = target->isRunning();
    entries_.push_back(std::make_unique<Entry>(Entry{target, std::move(action), running, now}));
    if (running) raw->start(target);
    return raw;
}

void ActionManager::activate(const Node* target, Micros now) {
    for (auto& entry : entries_) {
        if (entry->target == target && !entry->started && !entry->dead) {
            entry->started = true;
            entry->startTime = now;
            entry->action->start(entry->target);
        }
    }
}

void ActionManager::removeAll(const Node* target) {
    for (auto& entry : entries_) {
        if (entry->target == target) entry->dead = true;
    }
    sweep();
}

size_t ActionManager::count(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->target == target && !e->dead;
    }));
}

size_t ActionManager::size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void ActionManager::advanceTo(Micros now) {
    ++advancing_;
    // Actions added while advancing start at `now` and are not advanced until the next call.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Entries are held by pointer, so this reference stays good when an action adds another
        // and entries_ grows.
        Entry& entry = *entries_[i];
        // A skipped entry keeps its startTime, so the time its target is not animated still counts
        // as elapsed.
        if (entry.dead || !entry.started || !entry.target->isAnimated()) continue;
        if (entry.action->advance(now - entry.startTime)) entry.dead = true;
    }
    --advancing_;
    sweep();
}

void ActionManager::sweep() {
    // Erasing during an advance would shift the indices its loop relies on, so dead entries stay
    // until the outermost advanceTo() is done.
    if (advancing_ > 0) return;
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

}  // namespace eng
