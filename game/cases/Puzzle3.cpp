/*
 * Builds case 3's puzzle scene; case03Puzzle() is its only case-specific input.
 */
#include "game/cases/Puzzle3.hpp"

#include "game/cases/case03.hpp"

std::unique_ptr<eng::Scene> Puzzle3::createScene() {
    return casebook::createSceneWith<Puzzle3>();
}

Puzzle3::Puzzle3() : PuzzleScene(casebook::case03Puzzle()) {}
