/*
 * Runs the game in real time: it opens the display, launches the application and then loops over
 * events, a step and a drawn frame until the window closes or the observer returns false. The
 * runtime owns the platform, and the loop keeps using it through a reference.
 */
#include "hosts/desktop/play.hpp"

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/director.hpp"
#include "engine/platform/gles2/renderer.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "engine/runtime.hpp"
#include "game/app/entry.hpp"

namespace casebook::desktop_host {

int play(const PlaySettings& settings, std::ostream& errors, const FrameObserver& afterFrame) {
    auto made =
        std::make_unique<eng::sdl::SdlPlatform>(settings.assets, settings.store, settings.frame);
    // Still valid after the move below, which hands over ownership but leaves the object where it
    // is.
    eng::sdl::SdlPlatform& platform = *made;
    std::string why;
    if (!platform.openDisplay(why)) {
        errors << "casebook: " << why << '\n';
        return kNoDisplay;
    }
    eng::Runtime runtime(std::move(made));
    runtime.launch(casebook::createApplication);
    if (!platform.hasWindow()) {
        errors << "casebook: " << platform.windowError() << '\n';
        return 1;
    }
    // Made after the runtime, so its GL objects go while the window's context still exists.
    eng::gles2::Renderer renderer(platform.assets());
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Seconds as a fraction: 1,500,000 ticks at 1,000,000 a second give 1.5.
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    while (platform.pumpEvents(runtime)) {
        runtime.stepAt(now());
        if (runtime.director().isAnimating()) {
            renderer.draw(runtime.director());
            platform.swapBuffers();
            platform.waitForNextFrame();
            // An empty observer is skipped, and none is called while the game is in the
            // background.
            if (afterFrame && !afterFrame(now())) break;
        } else {
            // Nothing moves in the background: no need to spin.
            SDL_Delay(50);
        }
    }
    return 0;
}

}  // namespace casebook::desktop_host
