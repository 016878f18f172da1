#pragma once

// The game's scenes as the application makes them: the maker of each by its name, and the class
// names the case scenes and puzzle scenes go by, each with its createScene: a new scene of the
// case, built from its row in the case table. Every case scene is one InvestigationScene and
// every puzzle scene one PuzzleScene; the rows tell them apart.

#include <memory>
#include <span>

#include "engine/node.hpp"
#include "game/common/navigation.hpp"

namespace casebook {

// New scenes, built and not running: nothing where case N has no such scene or its build
// fails.
std::unique_ptr<eng::Scene> caseScene(int caseNumber);
std::unique_ptr<eng::Scene> puzzleScene(int caseNumber);

// The title, the level select, every case's scene and every puzzle case's puzzle, by name.
SceneMakers sceneMakers();

template <int N>
struct CaseSceneOf {
    static std::unique_ptr<eng::Scene> createScene() { return caseScene(N); }
};

template <int N>
struct PuzzleSceneOf {
    static std::unique_ptr<eng::Scene> createScene() { return puzzleScene(N); }
};

}  // namespace casebook

struct LevelScene1 : casebook::CaseSceneOf<1> {};
struct LevelScene2 : casebook::CaseSceneOf<2> {};
struct LevelScene3 : casebook::CaseSceneOf<3> {};
struct LevelScene4 : casebook::CaseSceneOf<4> {};
struct LevelScene5 : casebook::CaseSceneOf<5> {};
struct LevelScene6 : casebook::CaseSceneOf<6> {};
struct LevelScene7 : casebook::CaseSceneOf<7> {};
struct LevelScene8 : casebook::CaseSceneOf<8> {};
struct LevelScene9 : casebook::CaseSceneOf<9> {};
struct LevelScene10 : casebook::CaseSceneOf<10> {};

struct Puzzle2 : casebook::PuzzleSceneOf<2> {};
struct Puzzle3 : casebook::PuzzleSceneOf<3> {};
struct Puzzle4 : casebook::PuzzleSceneOf<4> {};
struct Puzzle5 : casebook::PuzzleSceneOf<5> {};
struct Puzzle6 : casebook::PuzzleSceneOf<6> {};
struct Puzzle7 : casebook::PuzzleSceneOf<7> {};
struct Puzzle9 : casebook::PuzzleSceneOf<9> {};

namespace casebook {

// A class of the game's scenes by its name, with its createScene.
struct SceneClass {
    const char* name;
    std::unique_ptr<eng::Scene> (*createScene)();
};
// Every class in the order of play: the title, the level select, the case scenes, the puzzle
// scenes.
std::span<const SceneClass> sceneClasses();

}  // namespace casebook
