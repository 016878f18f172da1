/*
 * Builds case 4's puzzle scene; createScene() gives the caller sole ownership.
 */
#include "game/cases/Puzzle4.hpp"

#include "game/cases/case04.hpp"

std::unique_ptr<eng::Scene> Puzzle4::createScene() {
    return casebook::createSceneWith<Puzzle4>();
}

Puzzle4::Puzzle4() : PuzzleScene(casebook::case04Puzzle()) {}
