/*
 * Builds case 9's puzzle scene; the constructor only forwards case09Puzzle() to PuzzleScene.
 */
#include "game/cases/Puzzle9.hpp"

#include "game/cases/case09.hpp"

std::unique_ptr<eng::Scene> Puzzle9::createScene() {
    return casebook::createSceneWith<Puzzle9>();
}

Puzzle9::Puzzle9() : PuzzleScene(casebook::case09Puzzle()) {}
