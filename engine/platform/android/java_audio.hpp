#pragma once

// The game's sounds, played by the app's Java players: every call of the engine's audio
// interface is handed to a static method of one Java class, with the full path of the file.

#include <jni.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/assets.hpp"
#include "engine/audio.hpp"

namespace eng::android {

inline constexpr size_t kPlayerMethods = 8;

// A class of the app and the players' methods found in it (null where it has none).
struct JavaPlayers {
    jclass players = nullptr;  // a global reference; null when the class was not found
    std::array<jmethodID, kPlayerMethods> methods{};

    size_t found() const;
};

// Looks up the class at `classPath` and the players' methods in it, with the class loader of
// the calling native (in the load hook, the loader of the class that loads the library). A
// missing class, or the methods it lacks, make one log line; no exception is left pending.
JavaPlayers lookUpJavaPlayers(JNIEnv* env, std::string_view classPath);

// Looks the players up for the process's audio, once; later calls change nothing.
void installJavaPlayers(JNIEnv* env, std::string_view classPath);

// Hands each call to the installed players, on the calling thread. A sound file that is
// missing or not a sound (logged once) calls nothing; so does a method the class lacks. A Java
// exception that a player throws is logged and cleared.
class JavaAudio final : public AudioEngine {
public:
    explicit JavaAudio(Assets& assets) : assets_(assets) {}

    void playBackgroundMusic(std::string_view file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

private:
    Assets& assets_;
};

}  // namespace eng::android
