#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 2's search, which hands its third clue to Puzzle2.
class LevelScene2 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene2();
};
