#pragma once

// Every scene of the game by the name its build benchmarks report: the title, the level select,
// each case scene and each puzzle scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "game/app/scenes.hpp"

namespace casebook::bench {

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

struct SceneBuild {
    std::string name;
    SceneFactory factory;
};

inline std::vector<SceneBuild> sceneBuilds() {
    std::vector<SceneBuild> builds;
    for (const SceneClass& scene : sceneClasses())
        builds.push_back({scene.name, scene.createScene});
    return builds;
}

}  // namespace casebook::bench
