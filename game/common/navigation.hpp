#pragma once

#include <memory>

#include "engine/node.hpp"

namespace casebook {

// The scene changes of the game. Each builds the new scene at once, so that its build (with its
// sounds and its ad call) runs before the 0.5 s fade to it starts; a scene that cannot be built
// leaves the running one in place, with a log line.
void goHome();
void goLevelSelect();
// Case N's investigation scene, from zero.
void openCase(int caseNumber);
// The puzzle scene of puzzle case N.
void openPuzzle(int caseNumber);

// New scenes, built and not running: nothing where case N has no such scene or its build
// fails.
std::unique_ptr<eng::Scene> caseScene(int caseNumber);
std::unique_ptr<eng::Scene> puzzleScene(int caseNumber);

}  // namespace casebook
