#include "game/common/navigation.hpp"

#include "game/cases/case_table.hpp"
#include "game/common/board.hpp"
#include "game/frontend/HelloWorld.hpp"
#include "game/frontend/LevelScene.hpp"
#include "game/investigation/InvestigationScene.hpp"
#include "game/puzzle/PuzzleScene.hpp"

namespace casebook {

std::unique_ptr<eng::Scene> caseScene(int caseNumber) {
    const CaseLayout* row = caseRow(caseNumber);
    return row ? createSceneWith<InvestigationScene>(*row) : nullptr;
}

std::unique_ptr<eng::Scene> puzzleScene(int caseNumber) {
    const CaseLayout* row = caseRow(caseNumber);
    return row && row->puzzle() ? createSceneWith<PuzzleScene>(*row) : nullptr;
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
