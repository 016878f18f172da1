/*
 * Builds case and puzzle scenes from the rows of the case table and lists the ways to make scenes.
 * One list maps scene names to makers and follows the table, so a new row is picked up without a
 * change here; the other is a fixed list of scene classes by name.
 */
#include "game/app/scenes.hpp"

#include <array>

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
    // Null both for an unknown case and for a case whose row has no puzzle.
    return row && row->puzzle() ? createSceneWith<PuzzleScene>(*row) : nullptr;
}

SceneMakers sceneMakers() {
    SceneMakers makers;
    makers.emplace(kHomeScene, &HelloWorld::createScene);
    makers.emplace(kLevelSelectScene, &LevelScene::createScene);
    for (const CaseLayout* row : caseTable()) {
        const int n = row->caseNumber;
        // The number is captured by value because the maker outlives the loop; the row is looked
        // up again when it runs.
        makers.emplace(caseSceneName(n), [n] { return caseScene(n); });
        if (row->puzzle()) makers.emplace(puzzleSceneName(n), [n] { return puzzleScene(n); });
    }
    return makers;
}

std::span<const SceneClass> sceneClasses() {
    // Static because the returned span only points at it. The size must match the entries: a
    // larger one would leave empty entries at the end.
    static const std::array<SceneClass, 19> classes = {{
        {"HelloWorld", &HelloWorld::createScene},   {"LevelScene", &LevelScene::createScene},
        {"LevelScene1", &LevelScene1::createScene}, {"LevelScene2", &LevelScene2::createScene},
        {"LevelScene3", &LevelScene3::createScene}, {"LevelScene4", &LevelScene4::createScene},
        {"LevelScene5", &LevelScene5::createScene}, {"LevelScene6", &LevelScene6::createScene},
        {"LevelScene7", &LevelScene7::createScene}, {"LevelScene8", &LevelScene8::createScene},
        {"LevelScene9", &LevelScene9::createScene}, {"LevelScene10", &LevelScene10::createScene},
        {"Puzzle2", &Puzzle2::createScene},         {"Puzzle3", &Puzzle3::createScene},
        {"Puzzle4", &Puzzle4::createScene},         {"Puzzle5", &Puzzle5::createScene},
        {"Puzzle6", &Puzzle6::createScene},         {"Puzzle7", &Puzzle7::createScene},
        {"Puzzle9", &Puzzle9::createScene},
    }};
    return classes;
}

}  // namespace casebook
