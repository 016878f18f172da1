#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 9's search, which hands its third clue to Puzzle9.
class LevelScene9 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene9();
};
