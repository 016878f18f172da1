#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/puzzle/PuzzleScene.hpp"

// Case 4's puzzle, its third clue and its arrest.
class Puzzle4 : public PuzzleScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    Puzzle4();
};
