#pragma once

#include <string_view>

namespace eng {

// Background music (one track at a time) and sound effects. A missing or unreadable file makes
// the call do nothing (logged once).
class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // Playing the track that is already playing continues it.
    virtual void playBackgroundMusic(std::string_view file, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Stops the track but keeps it loaded, so resume has nothing to resume and play starts it.
    virtual void stopBackgroundMusic() = 0;
    virtual void playEffect(std::string_view file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

}  // namespace eng
