#pragma once

// Every scene of the game by the name its build benchmarks report: the title, the level select,
// each case scene and each puzzle scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "game/app/scenes.hpp"
#include "game/frontend/HelloWorld.hpp"
#include "game/frontend/LevelScene.hpp"

namespace casebook::bench {

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

struct SceneBuild {
    std::string name;
    SceneFactory factory;
};

inline std::vector<SceneBuild> sceneBuilds() {
    return {
        {"HelloWorld", &HelloWorld::createScene},   {"LevelScene", &LevelScene::createScene},
        {"LevelScene1", &LevelScene1::createScene}, {"LevelScene2", &LevelScene2::createScene},
        {"LevelScene3", &LevelScene3::createScene}, {"LevelScene4", &LevelScene4::createScene},
        {"LevelScene5", &LevelScene5::createScene}, {"LevelScene6", &LevelScene6::createScene},
        {"LevelScene7", &LevelScene7::createScene}, {"LevelScene8", &LevelScene8::createScene},
        {"LevelScene9", &LevelScene9::createScene}, {"LevelScene10", &LevelScene10::createScene},
        {"Puzzle2", &Puzzle2::createScene},         {"Puzzle3", &Puzzle3::createScene},
        {"Puzzle4", &Puzzle4::createScene},         {"Puzzle5", &Puzzle5::createScene},
        {"Puzzle6", &Puzzle6::createScene},         {"Puzzle7", &Puzzle7::createScene},
        {"Puzzle9", &Puzzle9::createScene}};
}

}  // namespace casebook::bench
