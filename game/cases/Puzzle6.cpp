/*
 * Builds case 6's puzzle scene, adding only its layout to PuzzleScene.
 */
#include "game/cases/Puzzle6.hpp"

#include "game/cases/case06.hpp"

std::unique_ptr<eng::Scene> Puzzle6::createScene() {
    return casebook::createSceneWith<Puzzle6>();
}

Puzzle6::Puzzle6() : PuzzleScene(casebook::case06Puzzle()) {}
