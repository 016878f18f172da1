#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/audio.hpp"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng::sdl {

// The engine's audio on SDL2_mixer: one music track (wav, mp3 or ogg, told apart by content),
// effects on a pool of channels. Without a sound device every call still checks its file and then
// does nothing.
class SdlAudio final : public AudioEngine {
public:
    explicit SdlAudio(Assets& assets);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playBackgroundMusic(std::string_view file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    bool hasDevice() const { return open_; }
    // What the mixer is doing, for tools and tests.
    const std::string& musicTrack() const { return track_; }
    bool isMusicPlaying() const;
    bool isMusicPaused() const;
    // How many times a track was started from its beginning.
    int musicStarts() const { return starts_; }
    // Channels with an effect, paused ones included, and the paused ones alone.
    int effectsPlaying() const;
    int effectsPaused() const;

private:
    _Mix_Music* music(std::string_view file);
    Mix_Chunk* effect(std::string_view file);

    Assets& assets_;
    bool open_ = false;
    // Loaded sounds by name; a null entry remembers a file that could not be used.
    std::map<std::string, _Mix_Music*, std::less<>> tracks_;
    std::map<std::string, Mix_Chunk*, std::less<>> effects_;
    std::string track_;
    bool paused_ = false;
    bool stopped_ = true;
    int starts_ = 0;
};

}  // namespace eng::sdl
