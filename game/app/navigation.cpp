/*
 * Turns a case number into a scene and switches to it. The home and level-select functions always
 * build a scene, while the case and puzzle functions look up a factory by number and hand
 * changeScene() a null pointer when there is none.
 */
#include "game/common/navigation.hpp"

#include <array>

#include "game/cases/Puzzle2.hpp"
#include "game/cases/Puzzle3.hpp"
#include "game/cases/Puzzle4.hpp"
#include "game/cases/Puzzle5.hpp"
#include "game/cases/Puzzle6.hpp"
#include "game/cases/Puzzle7.hpp"
#include "game/cases/Puzzle9.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/frontend/HelloWorld.hpp"
#include "game/frontend/LevelScene.hpp"

namespace casebook {

// Null when the table has no factory for the number.
std::unique_ptr<eng::Scene> caseScene(int caseNumber) {
    const CaseSceneFactory factory = caseSceneFactory(caseNumber);
    return factory ? factory() : nullptr;
}

std::unique_ptr<eng::Scene> puzzleScene(int caseNumber) {
    // Indexed by case number minus one, so a null holds the place of each case without a puzzle: 9
    // reads index 8, Puzzle9, while 8 reads index 7 and gives null.
    static constexpr std::array<SceneFactory, 10> factories = {nullptr,
                                                               &Puzzle2::createScene,
                                                               &Puzzle3::createScene,
                                                               &Puzzle4::createScene,
                                                               &Puzzle5::createScene,
                                                               &Puzzle6::createScene,
                                                               &Puzzle7::createScene,
                                                               nullptr,
                                                               &Puzzle9::createScene,
                                                               nullptr};
    // Must come before the cast below, where case 0 would turn -1 into a huge index.
    if (caseNumber < 1 || caseNumber > static_cast<int>(factories.size())) return nullptr;
    const SceneFactory factory = factories[static_cast<size_t>(caseNumber - 1)];
    return factory ? factory() : nullptr;
}

void goHome() {
    changeScene(HelloWorld::createScene());
}

void goLevelSelect() {
    changeScene(LevelScene::createScene());
}

void openCase(int caseNumber) {
    changeScene(caseScene(caseNumber));
}

void openPuzzle(int caseNumber) {
    changeScene(puzzleScene(caseNumber));
}

}  // namespace casebook
