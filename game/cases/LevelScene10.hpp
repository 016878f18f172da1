/*
 * Declares a stateless InvestigationScene subclass; createScene() returns a scene that the caller
 * owns.
 */
#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 10's scene.
class LevelScene10 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene10();
};
