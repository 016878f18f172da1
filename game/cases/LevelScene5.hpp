#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 5's search, which hands its third clue to Puzzle5.
class LevelScene5 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene5();
};
