#include "engine/director.hpp"

#include <algorithm>

#include "engine/particles.hpp"
#include "engine/platform.hpp"

namespace eng {
namespace {
Director* gDirector = nullptr;
}

Director::Director(Platform& platform) : platform_(platform) {
    gDirector = this;
}

Director::~Director() {
    // Scenes unregister their timers, actions and listeners as they go; do it while those
    // still exist.
    pending_.reset();
    transition_.outgoing.reset();
    retired_.clear();
    running_.reset();
    if (gDirector == this) gDirector = nullptr;
}

std::shared_ptr<const EmitterConfig> Director::emitterConfig(std::string_view file) {
    auto known = emitterConfigs_.find(file);
    if (known == emitterConfigs_.end()) {
        known =
            emitterConfigs_.emplace(std::string(file), loadEmitterConfig(platform_.assets(), file))
                .first;
    }
    return known->second;
}

Director* Director::getInstance() {
    return gDirector;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->visibleSize() : Size{};
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    return {viewPoint.x, getVisibleSize().height - viewPoint.y};
}

void Director::startAnimation() {
    if (!animating_) skipNextStep_ = true;
    animating_ = true;
}

Micros Director::clock() const {
    return inFrame_ ? hostTime_ + (scheduler_.now() - frameGameStart_) : hostTime_;
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene), 0.0f);
        return;
    }
    startScene(std::move(scene), windowSize());
}

void Director::replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    // The discarded request's scene goes now; it never ran, so none of its callbacks is on the
    // stack.
    pending_ = std::move(scene);
    pendingFade_ = std::max<Micros>(toMicros(fadeSeconds), 0);
    // It was built in this callback, for the window as it is now.
    pendingFrame_ = windowSize();
}

void Director::startScene(std::unique_ptr<Scene> scene, Size frame) {
    if (view_) view_->setSceneFrame(frame);
    running_ = std::move(scene);
    running_->start();
    if (sceneStarted_) sceneStarted_(*running_);
}

void Director::startPendingScene() {
    if (!pending_ || isInTransition()) return;
    if (!running_) {
        startScene(std::move(pending_), pendingFrame_);
        return;
    }
    // The outgoing scene's timers and listeners stop here, so nothing it had pending can pause
    // the director or ask for another scene during the fade. Its actions and particles, which
    // call nothing back, move on while it is on screen (a pressed button's bounce, a pulse).
    running_->leave();
    events_.dropClaims();
    events_.setEnabled(false);
    // A new scene never starts frozen by a dialog of the one it replaces.
    paused_ = false;
    transition_ = {std::move(running_), clock(), pendingFade_, view_ ? view_->frameSize() : Size{}};
    startScene(std::move(pending_), pendingFrame_);
    if (transition_.duration == 0) finishTransition();
}

void Director::finishTransition() {
    retired_.push_back(std::move(transition_.outgoing));
    transition_ = {};
    events_.setEnabled(true);
}

const Scene* Director::sceneOnScreen() const {
    if (isInTransition() && clock() - transition_.start < transition_.duration / 2) {
        return transition_.outgoing.get();
    }
    return running_.get();
}

Size Director::frameOnScreen() const {
    if (isInTransition() && sceneOnScreen() == transition_.outgoing.get()) return transition_.frame;
    return view_ ? view_->frameSize() : Size{};
}

float Director::fadeDarkness() const {
    if (!isInTransition() || transition_.duration <= 0) return 0.0f;
    const double t = std::clamp(static_cast<double>(clock() - transition_.start) /
                                    static_cast<double>(transition_.duration),
                                0.0, 1.0);
    return static_cast<float>(t < 0.5 ? t * 2 : 2 - t * 2);
}

void Director::advanceTimed(Micros now) {
    actions_.advanceTo(now);
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (particles_[i]->isAnimated()) particles_[i]->advanceTo(now);
    }
}

void Director::advanceGame(Micros until) {
    Micros due = 0;
    while (!paused_ && scheduler_.nextDue(due) && due <= until) {
        scheduler_.setNow(std::max(scheduler_.now(), due));
        advanceTimed(scheduler_.now());
        scheduler_.fireNext(until);
        startPendingScene();
    }
    if (!paused_) {
        scheduler_.setNow(until);
        advanceTimed(until);
    }
}

void Director::mainLoop(double seconds) {
    const Micros step = std::max<Micros>(toMicros(seconds), 0);
    // A fade runs on host time, but not on the time spent stopped nor on the first step after
    // a start, which spans the stop: its start moves on with those steps.
    if (!animating_) {
        hostTime_ += step;
        if (isInTransition()) transition_.start += step;
        return;
    }
    const bool skipped = skipNextStep_;
    const Micros dt = skipped ? 0 : step;
    skipNextStep_ = false;
    startPendingScene();
    // Once the fade is dark the outgoing scene is no longer seen: it freezes whole.
    if (isInTransition() && transition_.outgoing->isAnimated() &&
        clock() - transition_.start >= transition_.duration / 2) {
        transition_.outgoing->stop();
    }
    inFrame_ = true;
    frameGameStart_ = scheduler_.now();
    if (!paused_) advanceGame(scheduler_.now() + dt);
    inFrame_ = false;
    hostTime_ += step;
    if (skipped && isInTransition()) transition_.start += step;
    // A fade runs on host time, so a paused director cannot hold it.
    if (isInTransition() && clock() - transition_.start >= transition_.duration) {
        finishTransition();
    }
    startPendingScene();
    // Replaced scenes are destroyed here, outside every callback of theirs.
    retired_.clear();
}

Touch Director::makeTouch(int id, Vec2 windowPixel) const {
    return Touch(id, view_ ? view_->frameToView(view_->windowToFrame(windowPixel)) : windowPixel);
}

void Director::touch(int id, TouchPhase phase, Vec2 windowPixel) {
    if (phase == TouchPhase::Began && (!running_ || (view_ && view_->onBar(windowPixel)))) return;
    Touch touch = makeTouch(id, windowPixel);
    events_.dispatch(touch, phase, running_.get());
    startPendingScene();
}

}  // namespace eng
