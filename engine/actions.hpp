#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/geometry.hpp"

namespace eng {

class Node;

// A timed change of a node. Start values are taken when the action starts; at its end the node
// holds exactly the target value.
class Action {
public:
    virtual ~Action() = default;
    // Takes the start values from the target.
    virtual void start(Node* target) { target_ = target; }
    // Moves the target to where it is `elapsed` after the start; returns true when done.
    virtual bool advance(Micros elapsed) = 0;

protected:
    Node* target_ = nullptr;
};

// An action with a known length, driven by the fraction t of its duration (0 to 1).
class FiniteAction : public Action {
public:
    explicit FiniteAction(float seconds) : duration_(std::max<Micros>(toMicros(seconds), 0)) {}
    Micros duration() const { return duration_; }
    bool advance(Micros elapsed) override;
    // t == 1 leaves the target exactly on its target value.
    virtual void update(double t) = 0;

protected:
    FiniteAction(Micros duration, int) : duration_(duration) {}

private:
    Micros duration_;
};

class MoveTo final : public FiniteAction {
public:
    static std::unique_ptr<MoveTo> create(float seconds, Vec2 to);
    MoveTo(float seconds, Vec2 to) : FiniteAction(seconds), to_(to) {}
    void start(Node* target) override;
    void update(double t) override;

private:
    Vec2 from_, to_;
};

class ScaleTo final : public FiniteAction {
public:
    static std::unique_ptr<ScaleTo> create(float seconds, float scale);
    static std::unique_ptr<ScaleTo> create(float seconds, float scaleX, float scaleY);
    ScaleTo(float seconds, float sx, float sy) : FiniteAction(seconds), toX_(sx), toY_(sy) {}
    void start(Node* target) override;
    void update(double t) override;

private:
    float fromX_ = 0, fromY_ = 0, toX_, toY_;
};

// Turns by a number of degrees, clockwise for positive values.
class RotateBy final : public FiniteAction {
public:
    static std::unique_ptr<RotateBy> create(float seconds, float degrees);
    RotateBy(float seconds, float degrees) : FiniteAction(seconds), delta_(degrees) {}
    void start(Node* target) override;
    void update(double t) override;

private:
    float from_ = 0, delta_;
};

class FadeOut final : public FiniteAction {
public:
    static std::unique_ptr<FadeOut> create(float seconds);
    explicit FadeOut(float seconds) : FiniteAction(seconds) {}
    void start(Node* target) override;
    void update(double t) override;

private:
    uint8_t from_ = 255;
};

// Shows a list of pictures on a sprite, each for `delay`, `loops` times over.
class FrameAnimation final : public FiniteAction {
public:
    static std::unique_ptr<FrameAnimation> create(std::vector<std::string> frames, float delay,
                                                  int loops);
    FrameAnimation(std::vector<std::string> frames, float delay, int loops);
    void start(Node* target) override;
    void update(double t) override;

private:
    std::vector<std::string> frames_;
    int loops_;
    long shown_ = -1;
};

class Sequence final : public FiniteAction {
public:
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... steps) {
        std::vector<std::unique_ptr<FiniteAction>> list;
        (list.push_back(std::move(steps)), ...);
        return std::make_unique<Sequence>(std::move(list));
    }
    explicit Sequence(std::vector<std::unique_ptr<FiniteAction>> steps);
    void start(Node* target) override;
    void update(double t) override;

private:
    static Micros total(const std::vector<std::unique_ptr<FiniteAction>>& steps);
    std::vector<std::unique_ptr<FiniteAction>> steps_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Wraps an action and reshapes its time curve.
class EaseAction : public FiniteAction {
public:
    explicit EaseAction(std::unique_ptr<FiniteAction> inner);
    void start(Node* target) override;
    void update(double t) override;

protected:
    virtual double ease(double t) const = 0;

private:
    std::unique_ptr<FiniteAction> inner_;
};

class EaseBackInOut final : public EaseAction {
public:
    static std::unique_ptr<EaseBackInOut> create(std::unique_ptr<FiniteAction> inner);
    using EaseAction::EaseAction;
    static double curve(double t);

protected:
    double ease(double t) const override { return curve(t); }
};

class EaseBounceOut final : public EaseAction {
public:
    static std::unique_ptr<EaseBounceOut> create(std::unique_ptr<FiniteAction> inner);
    using EaseAction::EaseAction;
    static double curve(double t);

protected:
    double ease(double t) const override { return curve(t); }
};

// Runs an action again and again; every round takes fresh start values.
class RepeatForever final : public Action {
public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteAction> inner);
    explicit RepeatForever(std::unique_ptr<FiniteAction> inner) : inner_(std::move(inner)) {}
    void start(Node* target) override;
    bool advance(Micros elapsed) override;

private:
    std::unique_ptr<FiniteAction> inner_;
    Micros roundStart_ = 0;
};

// Runs the actions of animated nodes (Node::isAnimated) on the game clock.
class ActionManager {
public:
    Action* add(Node* target, std::unique_ptr<Action> action, Micros now);
    void activate(const Node* target, Micros now);
    void removeAll(const Node* target);
    size_t count(const Node* target) const;
    size_t size() const;
    void advanceTo(Micros now);

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        bool started;
        Micros startTime;
        bool dead = false;
    };
    void sweep();
    std::vector<std::unique_ptr<Entry>> entries_;
    int advancing_ = 0;
};

}  // namespace eng
