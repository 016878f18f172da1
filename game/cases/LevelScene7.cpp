/*
 * Builds case 7's search scene; changes to its content belong in the case07 layout.
 */
#include "game/cases/LevelScene7.hpp"

#include "game/cases/case07.hpp"

std::unique_ptr<eng::Scene> LevelScene7::createScene() {
    return casebook::createSceneWith<LevelScene7>();
}

LevelScene7::LevelScene7() : InvestigationScene(casebook::case07Layout()) {}
