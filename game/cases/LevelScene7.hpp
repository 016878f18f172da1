#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 7's search, which hands its third clue to Puzzle7.
class LevelScene7 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene7();
};
