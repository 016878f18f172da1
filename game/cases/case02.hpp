#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 2, the winter house: searched in LevelScene2, closed by the puzzle and the arrest in
// Puzzle2.
const CaseLayout& case02Layout();
const PuzzleLayout& case02Puzzle();

}  // namespace casebook
