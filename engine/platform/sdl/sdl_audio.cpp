#include "engine/platform/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/platform/sdl/keep_loaded.hpp"

namespace eng::sdl {
namespace {

constexpr int kEffectChannels = 16;
// The device's buffer in sample frames, 11.6 ms at 44.1 kHz. Closing the device waits for SDL's
// audio thread to play out the buffer it holds and then sleep two buffers more (ALSA's backend
// two more again), sounds or not, so the buffer sets how long every shutdown waits.
constexpr int kBufferFrames = 512;

}  // namespace

SdlAudio::SdlAudio(Assets& assets) : assets_(assets) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platformLog(LogPriority::Warn, "audio",
                    std::string("no sound device, playing silently: ") + SDL_GetError());
        return;
    }
    // mp3 and ogg decoders are loaded on demand; wav needs none. A missing decoder only makes
    // those files unusable.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        platformLog(LogPriority::Warn, "audio",
                    std::string("no sound device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kEffectChannels);
    // SDL_mixer marks a paused channel with the tick count of the pause, so a pause made while
    // SDL's millisecond clock still reads 0 would not hold.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    keepLoadedLibraries();
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, track] : tracks_) {
        if (track) Mix_FreeMusic(track);
    }
    for (auto& [name, chunk] : effects_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudio::music(std::string_view file) {
    if (const auto found = tracks_.find(file); found != tracks_.end()) return found->second;
    Mix_Music* track = nullptr;
    if (const auto path = assets_.locate(file); path && open_) {
        // From a stream, so the decoder is chosen by the bytes and not by the name.
        if (SDL_RWops* stream = SDL_RWFromFile(path->c_str(), "rb")) {
            track = Mix_LoadMUS_RW(stream, 1);
        }
        if (!track) reportMissingAsset(file, std::string("not playable music: ") + Mix_GetError());
    }
    tracks_.emplace(std::string(file), track);
    return track;
}

Mix_Chunk* SdlAudio::effect(std::string_view file) {
    if (const auto found = effects_.find(file); found != effects_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (const auto path = assets_.locate(file); path && open_) {
        if (SDL_RWops* stream = SDL_RWFromFile(path->c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(stream, 1);
        }
        if (!chunk) {
            reportMissingAsset(file, std::string("not a playable sound: ") + Mix_GetError());
        }
    }
    effects_.emplace(std::string(file), chunk);
    return chunk;
}

void SdlAudio::playBackgroundMusic(std::string_view file, bool loop) {
    Mix_Music* track = music(file);
    if (!track) return;
    if (file == track_ && !stopped_ && Mix_PlayingMusic()) {
        // The track already on continues where it is.
        if (paused_) Mix_ResumeMusic();
        paused_ = false;
        return;
    }
    if (Mix_PlayMusic(track, loop ? -1 : 0) != 0) {
        platformLog(LogPriority::Warn, "audio", std::string("music: ") + Mix_GetError());
        return;
    }
    track_ = std::string(file);
    stopped_ = paused_ = false;
    ++starts_;
}

void SdlAudio::pauseBackgroundMusic() {
    if (!open_ || stopped_) return;
    Mix_PauseMusic();
    paused_ = true;
}

void SdlAudio::resumeBackgroundMusic() {
    if (!open_ || stopped_ || !paused_) return;
    Mix_ResumeMusic();
    paused_ = false;
}

void SdlAudio::stopBackgroundMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    stopped_ = true;
    paused_ = false;
}

void SdlAudio::playEffect(std::string_view file, bool loop, float /*pitch*/, float pan,
                          float gain) {
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return;
    // Pitch is always 1.0 in the game; SDL_mixer has no resampling per channel.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: the effect is dropped, as on a device
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const float right = std::clamp((pan + 1.0f) / 2.0f, 0.0f, 1.0f);
    const auto level = [](float share) {
        return static_cast<Uint8>(std::lround(std::min(1.0f, 2.0f * share) * 255.0f));
    };
    Mix_SetPanning(channel, level(1.0f - right), level(right));
}

void SdlAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

bool SdlAudio::isMusicPlaying() const {
    return open_ && !stopped_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool SdlAudio::isMusicPaused() const {
    return open_ && !stopped_ && Mix_PausedMusic();
}

int SdlAudio::effectsPlaying() const {
    return open_ ? Mix_Playing(-1) : 0;
}

int SdlAudio::effectsPaused() const {
    return open_ ? Mix_Paused(-1) : 0;
}

}  // namespace eng::sdl
