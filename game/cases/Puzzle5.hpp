#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/puzzle/PuzzleScene.hpp"

// Case 5's puzzle, its third clue and its arrest.
class Puzzle5 : public PuzzleScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    Puzzle5();
};
