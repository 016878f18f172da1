#pragma once

// Every scene of the game by the name its build benchmarks report: the title, the level select,
// each case scene of the case table and each puzzle scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "game/cases/Puzzle2.hpp"
#include "game/cases/Puzzle3.hpp"
#include "game/cases/Puzzle4.hpp"
#include "game/cases/Puzzle5.hpp"
#include "game/cases/Puzzle6.hpp"
#include "game/cases/Puzzle7.hpp"
#include "game/cases/Puzzle9.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/progress.hpp"
#include "game/frontend/HelloWorld.hpp"
#include "game/frontend/LevelScene.hpp"

namespace casebook::bench {

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

struct SceneBuild {
    std::string name;
    SceneFactory factory;
};

inline std::vector<SceneBuild> sceneBuilds() {
    std::vector<SceneBuild> builds = {{"HelloWorld", &HelloWorld::createScene},
                                      {"LevelScene", &LevelScene::createScene}};
    for (int n = kFirstCase; n <= kLastCase; ++n) {
        if (const SceneFactory factory = caseSceneFactory(n)) {
            builds.push_back({"LevelScene" + std::to_string(n), factory});
        }
    }
    // The game keeps no table of its puzzle scenes (each case's row holds its own), so they are
    // listed here.
    const std::vector<SceneBuild> puzzles = {
        {"Puzzle2", &Puzzle2::createScene}, {"Puzzle3", &Puzzle3::createScene},
        {"Puzzle4", &Puzzle4::createScene}, {"Puzzle5", &Puzzle5::createScene},
        {"Puzzle6", &Puzzle6::createScene}, {"Puzzle7", &Puzzle7::createScene},
        {"Puzzle9", &Puzzle9::createScene}};
    builds.insert(builds.end(), puzzles.begin(), puzzles.end());
    return builds;
}

}  // namespace casebook::bench
