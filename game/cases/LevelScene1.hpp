/*
 * Declares an investigation scene that needs no case number from its caller.
 */
#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 1's scene.
class LevelScene1 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene1();
};
