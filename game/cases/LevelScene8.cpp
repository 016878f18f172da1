/*
 * Builds case 8's scene, whose layout also carries the lab settings and the arrest.
 */
#include "game/cases/LevelScene8.hpp"

#include "game/cases/case08.hpp"

std::unique_ptr<eng::Scene> LevelScene8::createScene() {
    return casebook::createSceneWith<LevelScene8>();
}

LevelScene8::LevelScene8() : InvestigationScene(casebook::case08Layout()) {}
