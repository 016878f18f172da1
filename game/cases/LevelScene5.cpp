/*
 * Builds case 5's search scene; createScene() passes ownership to the caller through unique_ptr.
 */
#include "game/cases/LevelScene5.hpp"

#include "game/cases/case05.hpp"

std::unique_ptr<eng::Scene> LevelScene5::createScene() {
    return casebook::createSceneWith<LevelScene5>();
}

LevelScene5::LevelScene5() : InvestigationScene(casebook::case05Layout()) {}
