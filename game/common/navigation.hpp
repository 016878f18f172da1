#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/node.hpp"

namespace casebook {

// Makes a new scene, built and not running; nothing when its build fails.
using SceneMaker = std::function<std::unique_ptr<eng::Scene>()>;
// The makers by the name each scene goes by, its layer's name().
using SceneMakers = std::map<std::string, SceneMaker, std::less<>>;

// The application (game/app) installs the makers of every scene, in place of those installed
// before, ahead of the first scene change: the scenes reach each other only through them.
void installSceneMakers(SceneMakers makers);
// A new scene by its name; nothing where no maker has the name or its build fails.
std::unique_ptr<eng::Scene> makeScene(std::string_view name);

// The names the scenes go by.
inline constexpr std::string_view kHomeScene = "HelloWorld";
inline constexpr std::string_view kLevelSelectScene = "LevelScene";
// "LevelScene" and "Puzzle" with the case number.
std::string caseSceneName(int caseNumber);
std::string puzzleSceneName(int caseNumber);

// The scene changes of the game. Each builds the new scene at once, so that its build (with its
// sounds and its ad call) runs before the 0.5 s fade to it starts; a scene that cannot be built
// (or has no maker) leaves the running one in place, with a log line.
void goHome();
void goLevelSelect();
// Case N's investigation scene, from zero.
void openCase(int caseNumber);
// The puzzle scene of puzzle case N.
void openPuzzle(int caseNumber);

}  // namespace casebook
