#pragma once

#include <memory>

#include "engine/node.hpp"

namespace casebook {

using CaseSceneFactory = std::unique_ptr<eng::Scene> (*)();

// The createScene of case N's investigation scene (1..10), or nothing where the case has no
// scene in this build.
CaseSceneFactory caseSceneFactory(int caseNumber);

}  // namespace casebook
