/*
 * Ties the game to the application's life cycle. Constructing the delegate turns the sound on and
 * registers the scene makers, so scenes can be made by name before launch finishes. Launch then
 * makes sure there is a view, starts the music, sets the design size and runs the home scene.
 * Going to the background stops the animation and, with sound on, pauses the audio; coming back
 * reverses both.
 */
#include "game/app/AppDelegate.hpp"

#include "engine/director.hpp"
#include "engine/platform.hpp"
#include "game/app/entry.hpp"
#include "game/app/scenes.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/common/game_state.hpp"
#include "game/common/progress.hpp"
#include "game/common/sound.hpp"
#include "game/frontend/HelloWorld.hpp"

AppDelegate::AppDelegate() {
    MUSIC = 1;
    casebook::installSceneMakers(casebook::sceneMakers());
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    eng::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    // A view that is already set is kept; one is created only when there is none.
    if (!director->getOpenGLView()) {
        director->setOpenGLView(eng::platform().createGLView("Casebook"));
    }
    casebook::playMusic();
    director->getOpenGLView()->setDesignResolutionSize(
        casebook::kBoardWidth, casebook::kBoardHeight, eng::ResolutionPolicy::FixedHeight);
    director->runWithScene(HelloWorld::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    if (MUSIC == 1) {
        auto& audio = eng::platform().audio();
        audio.pauseBackgroundMusic();
        audio.pauseAllEffects();
    }
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    if (MUSIC == 1) {
        auto& audio = eng::platform().audio();
        audio.resumeBackgroundMusic();
        audio.resumeAllEffects();
    }
}

namespace casebook {

std::unique_ptr<eng::Application> createApplication() {
    return std::make_unique<AppDelegate>();
}

std::vector<ProgressKey> progressKeys() {
    std::vector<ProgressKey> keys;
    // Starts one past the first case, which therefore has no key here; `lastCase()` is included.
    for (int c = kFirstCase + 1; c <= lastCase(); ++c)
        keys.push_back({unlockKey(c), openingValue(c)});
    return keys;
}

}  // namespace casebook
