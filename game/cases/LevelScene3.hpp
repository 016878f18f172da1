#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 3's search, which hands its third clue to Puzzle3.
class LevelScene3 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene3();
};
