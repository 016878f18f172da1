/*
 * Builds case 6's search scene; positions and pictures come from case06Layout(), not from here.
 */
#include "game/cases/LevelScene6.hpp"

#include "game/cases/case06.hpp"

std::unique_ptr<eng::Scene> LevelScene6::createScene() {
    return casebook::createSceneWith<LevelScene6>();
}

LevelScene6::LevelScene6() : InvestigationScene(casebook::case06Layout()) {}
