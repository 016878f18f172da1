/*
 * Builds case 3's search scene; createScene() leaves construction to the shared casebook helper.
 */
#include "game/cases/LevelScene3.hpp"

#include "game/cases/case03.hpp"

std::unique_ptr<eng::Scene> LevelScene3::createScene() {
    return casebook::createSceneWith<LevelScene3>();
}

LevelScene3::LevelScene3() : InvestigationScene(casebook::case03Layout()) {}
