/*
 * Sends effects and music to the platform's audio, with the MUSIC switch deciding what may be
 * heard.
 */
#include "game/common/sound.hpp"

#include "engine/platform.hpp"
#include "game/common/game_state.hpp"

int32_t MUSIC = 1;

namespace casebook {

void playEffect(std::string_view file) {
    if (MUSIC == 1) eng::platform().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void playMusic() {
    if (MUSIC == 1) eng::platform().audio().playBackgroundMusic(kMusic, true);
}

void resumeSound() {
    if (MUSIC != 1) return;
    auto& audio = eng::platform().audio();
    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
    // Asks for the music as well as resuming it, so a caller need not have started it before.
    audio.playBackgroundMusic(kMusic, true);
}

void pauseSound() {
    // Works with MUSIC at 0 too, so sound can be silenced after the switch is turned off.
    auto& audio = eng::platform().audio();
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
}

}  // namespace casebook
