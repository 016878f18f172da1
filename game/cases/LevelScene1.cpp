/*
 * Builds an investigation scene whose layout is fixed to that of case 1.
 */
#include "game/cases/LevelScene1.hpp"

#include "game/cases/case01.hpp"

std::unique_ptr<eng::Scene> LevelScene1::createScene() {
    return casebook::createSceneWith<LevelScene1>();
}

LevelScene1::LevelScene1() : InvestigationScene(casebook::case01Layout()) {}
