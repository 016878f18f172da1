/*
 * Keeps one table of scene makers for the whole process and turns a name into a built scene, which
 * changeScene receives even when it is null.
 */
#include "game/common/navigation.hpp"

#include <utility>

#include "game/common/board.hpp"

namespace casebook {
namespace {

SceneMakers& installed() {
    static SceneMakers makers;
    return makers;
}

}  // namespace

void installSceneMakers(SceneMakers makers) {
    installed() = std::move(makers);
}

std::unique_ptr<eng::Scene> makeScene(std::string_view name) {
    // The map's transparent comparator lets the lookup take the string_view without building a
    // string.
    const auto found = installed().find(name);
    return found == installed().end() ? nullptr : found->second();
}

std::string caseSceneName(int caseNumber) {
    return "LevelScene" + std::to_string(caseNumber);
}

std::string puzzleSceneName(int caseNumber) {
    return "Puzzle" + std::to_string(caseNumber);
}

void goHome() {
    changeScene(makeScene(kHomeScene));
}

void goLevelSelect() {
    changeScene(makeScene(kLevelSelectScene));
}

void openCase(int caseNumber) {
    changeScene(makeScene(caseSceneName(caseNumber)));
}

void openPuzzle(int caseNumber) {
    changeScene(makeScene(puzzleSceneName(caseNumber)));
}

}  // namespace casebook
