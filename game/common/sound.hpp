#pragma once

#include <string_view>

namespace casebook {

inline constexpr std::string_view kMusic = "news_intro.mp3";
inline constexpr std::string_view kClick = "Button Tap.wav";

// The sound gate: sounds play, and paused sound resumes, only while MUSIC is 1. Pausing and
// stopping are not gated.
void playEffect(std::string_view file);
void playMusic();
void resumeSound();
void pauseSound();

}  // namespace casebook
