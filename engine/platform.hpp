#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/audio.hpp"
#include "engine/glview.hpp"
#include "engine/host.hpp"
#include "engine/store.hpp"

namespace eng {

// What a backend (headless, desktop, Android) provides to the engine and the game.
class Platform {
public:
    virtual ~Platform() = default;
    virtual AudioEngine& audio() = 0;
    virtual KeyValueStore& store() = 0;
    virtual HostCalls& hostCalls() = 0;
    virtual Assets& assets() = 0;
    // A view for a host that has none yet, sized to the backend's window or frame.
    virtual std::unique_ptr<GLView> createGLView(std::string_view name) = 0;
    // The size of a line of text; 0x0 when the font cannot be used.
    virtual Size measureText(std::string_view font, float size, std::string_view text) = 0;
};

// The platform of the running engine. Installed by the Director's owner.
Platform& platform();
void setPlatform(Platform* platform);
bool hasPlatform();

}  // namespace eng
