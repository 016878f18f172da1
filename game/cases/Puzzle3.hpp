#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/puzzle/PuzzleScene.hpp"

// Case 3's puzzle, its third clue and its arrest.
class Puzzle3 : public PuzzleScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    Puzzle3();
};
