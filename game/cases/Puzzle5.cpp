/*
 * Builds case 5's puzzle scene; piece data comes from case05Puzzle(), not here.
 */
#include "game/cases/Puzzle5.hpp"

#include "game/cases/case05.hpp"

std::unique_ptr<eng::Scene> Puzzle5::createScene() {
    return casebook::createSceneWith<Puzzle5>();
}

Puzzle5::Puzzle5() : PuzzleScene(casebook::case05Puzzle()) {}
