/*
 * Declares a scene type that adds only a factory and a default constructor to InvestigationScene.
 */
#pragma once

#include <memory>

#include "engine/node.hpp"
#include "game/investigation/InvestigationScene.hpp"

// Case 8's scene.
class LevelScene8 : public InvestigationScene {
public:
    static std::unique_ptr<eng::Scene> createScene();
    LevelScene8();
};
