/*
 * Builds case 2's puzzle scene, passing case02Puzzle() to the PuzzleScene base.
 */
#include "game/cases/Puzzle2.hpp"

#include "game/cases/case02.hpp"

std::unique_ptr<eng::Scene> Puzzle2::createScene() {
    return casebook::createSceneWith<Puzzle2>();
}

Puzzle2::Puzzle2() : PuzzleScene(casebook::case02Puzzle()) {}
