/*
 * Builds case 10's scene; the layout passed to InvestigationScene is its only case-specific input.
 */
#include "game/cases/LevelScene10.hpp"

#include "game/cases/case10.hpp"

std::unique_ptr<eng::Scene> LevelScene10::createScene() {
    return casebook::createSceneWith<LevelScene10>();
}

LevelScene10::LevelScene10() : InvestigationScene(casebook::case10Layout()) {}
