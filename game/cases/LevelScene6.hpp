#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 6's search, which hands its third clue to Puzzle6.
class LevelScene6 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene6();
};
