/*
 * Builds case 4's search scene, adding nothing to InvestigationScene but the layout it receives.
 */
#include "game/cases/LevelScene4.hpp"

#include "game/cases/case04.hpp"

std::unique_ptr<eng::Scene> LevelScene4::createScene() {
    return casebook::createSceneWith<LevelScene4>();
}

LevelScene4::LevelScene4() : InvestigationScene(casebook::case04Layout()) {}
