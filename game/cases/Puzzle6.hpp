#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/puzzle/PuzzleScene.hpp"

// Case 6's puzzle, its third clue and its arrest.
class Puzzle6 : public PuzzleScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    Puzzle6();
};
