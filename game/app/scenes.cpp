#include "game/app/scenes.hpp"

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

SceneMakers sceneMakers() {
    SceneMakers makers;
    makers.emplace(kHomeScene, &HelloWorld::createScene);
    makers.emplace(kLevelSelectScene, &LevelScene::createScene);
    for (const CaseLayout* row : caseTable()) {
        const int n = row->caseNumber;
        makers.emplace(caseSceneName(n), [n] { return caseScene(n); });
        if (row->puzzle()) makers.emplace(puzzleSceneName(n), [n] { return puzzleScene(n); });
    }
    return makers;
}

}  // namespace casebook
