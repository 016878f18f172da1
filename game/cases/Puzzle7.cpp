/*
 * Builds case 7's puzzle scene through the same casebook helper as the searches.
 */
#include "game/cases/Puzzle7.hpp"

#include "game/cases/case07.hpp"

std::unique_ptr<eng::Scene> Puzzle7::createScene() {
    return casebook::createSceneWith<Puzzle7>();
}

Puzzle7::Puzzle7() : PuzzleScene(casebook::case07Puzzle()) {}
