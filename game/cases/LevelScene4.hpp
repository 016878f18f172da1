#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 4's search, which hands its third clue to Puzzle4.
class LevelScene4 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene4();
};
