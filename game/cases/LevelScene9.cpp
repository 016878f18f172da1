/*
 * Builds case 9's search scene; the default constructor lets createSceneWith name only the type.
 */
#include "game/cases/LevelScene9.hpp"

#include "game/cases/case09.hpp"

std::unique_ptr<eng::Scene> LevelScene9::createScene() {
    return casebook::createSceneWith<LevelScene9>();
}

LevelScene9::LevelScene9() : InvestigationScene(casebook::case09Layout()) {}
