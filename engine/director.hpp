#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions.hpp"
#include "engine/clock.hpp"
#include "engine/glview.hpp"
#include "engine/node.hpp"
#include "engine/scheduler.hpp"
#include "engine/touch.hpp"

namespace eng {

class ParticleSystem;
class Platform;
struct EmitterConfig;

// Runs one scene at a time, replaces it through a fade, and drives time and touches. The host
// owns the director and calls mainLoop once a frame; game code reaches it with getInstance().
class Director {
public:
    explicit Director(Platform& platform);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    static Director* getInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0.0f, 0.0f}; }
    // A point of the view (y down) to GL space (y up).
    Vec2 convertToGL(Vec2 viewPoint) const;

    // The first scene, shown at once.
    void runWithScene(std::unique_ptr<Scene> scene);
    // Replaces the running scene through a fade through black. The request starts when the
    // current callback returns; a later request in the same callback replaces it. The outgoing
    // scene stops running when the fade starts (its timers and listeners freeze), is drawn with
    // its actions and particles moving until the fade is dark, and is destroyed after the fade.
    // No touch reaches any scene during the fade.
    void replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds = 0.5f);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return static_cast<bool>(transition_.outgoing); }
    // While fading, the scene on screen (outgoing before the dark point, then incoming) and how
    // black the screen is, 0 to 1.
    const Scene* sceneOnScreen() const;
    float fadeDarkness() const;
    // The scene a fade is replacing, until the fade ends; null otherwise.
    const Scene* outgoingScene() const { return transition_.outgoing.get(); }
    // The frame that the scene on screen was laid out for. A scene starts with the window's size
    // as its frame, the size it was built for (GLView::WindowLayout); one that a fade replaces
    // keeps its own while it is on screen.
    Size frameOnScreen() const;

    // Freezes timers, actions and particles; touches, menus and audio go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Nothing advances while stopped; the first step after a start advances nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }
    Platform& platform() { return platform_; }

    // Game time (stands still while paused or stopped).
    Micros gameTime() const { return scheduler_.now(); }
    // Host time since the director was made, including time in the background; inside a frame,
    // the moment of the callback that is running.
    Micros clock() const;

    // Host side.
    void mainLoop(double seconds);
    // A touch at a window pixel (y down), mapped onto the running scene's frame; a scene change
    // it asks for starts once it has been handled. One that begins with no scene running, or on
    // a bar beside the frame, reaches no one.
    void touch(int id, TouchPhase phase, Vec2 windowPixel);
    // Called whenever a scene starts running.
    void setSceneStartObserver(std::function<void(const Scene&)> observer) {
        sceneStarted_ = std::move(observer);
    }

    void addParticleSystem(ParticleSystem* system) { particles_.push_back(system); }
    // The parsed emitter file, read and parsed the first time an effect asks for it.
    std::shared_ptr<const EmitterConfig> emitterConfig(std::string_view file);
    void removeParticleSystem(ParticleSystem* system) { std::erase(particles_, system); }

private:
    struct Transition {
        std::unique_ptr<Scene> outgoing;
        Micros start = 0;
        Micros duration = 0;
        Size frame;  // the outgoing scene's
    };
    void advanceGame(Micros until);
    void advanceTimed(Micros now);
    void startPendingScene();
    void startScene(std::unique_ptr<Scene> scene, Size frame);
    Size windowSize() const { return view_ ? view_->windowSize() : Size{}; }
    void finishTransition();
    Touch makeTouch(int id, Vec2 windowPixel) const;

    Platform& platform_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    std::vector<ParticleSystem*> particles_;
    std::map<std::string, std::shared_ptr<const EmitterConfig>, std::less<>> emitterConfigs_;
    std::unique_ptr<GLView> view_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    Micros pendingFade_ = 0;
    Size pendingFrame_;  // the window's size when the pending scene was asked for
    Transition transition_;
    std::vector<std::unique_ptr<Scene>> retired_;
    std::function<void(const Scene&)> sceneStarted_;

    bool paused_ = false;
    bool animating_ = true;
    bool skipNextStep_ = false;
    Micros hostTime_ = 0;
    Micros frameGameStart_ = 0;
    bool inFrame_ = false;
};

}  // namespace eng
