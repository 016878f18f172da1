/*
 * Builds case 2's search scene; the constructor only passes case02Layout() to InvestigationScene.
 */
#include "game/cases/LevelScene2.hpp"

#include "game/cases/case02.hpp"

std::unique_ptr<eng::Scene> LevelScene2::createScene() {
    return casebook::createSceneWith<LevelScene2>();
}

LevelScene2::LevelScene2() : InvestigationScene(casebook::case02Layout()) {}
