#include "game/cases/case_table.hpp"

#include <array>

#include "game/cases/LevelScene1.hpp"
#include "game/cases/LevelScene10.hpp"
#include "game/cases/LevelScene2.hpp"
#include "game/cases/LevelScene3.hpp"
#include "game/cases/LevelScene4.hpp"
#include "game/cases/LevelScene5.hpp"
#include "game/cases/LevelScene6.hpp"
#include "game/cases/LevelScene7.hpp"
#include "game/cases/LevelScene8.hpp"
#include "game/cases/LevelScene9.hpp"

namespace casebook {

CaseSceneFactory caseSceneFactory(int caseNumber) {
    static constexpr std::array<CaseSceneFactory, 10> factories = {
        &LevelScene1::createScene, &LevelScene2::createScene, &LevelScene3::createScene,
        &LevelScene4::createScene, &LevelScene5::createScene, &LevelScene6::createScene,
        &LevelScene7::createScene, &LevelScene8::createScene, &LevelScene9::createScene,
        &LevelScene10::createScene};
    if (caseNumber < 1 || caseNumber > static_cast<int>(factories.size())) return nullptr;
    return factories[static_cast<size_t>(caseNumber - 1)];
}

}  // namespace casebook
