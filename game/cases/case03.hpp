#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 3, the cafe: searched in LevelScene3, closed by the puzzle and the arrest in Puzzle3.
const CaseLayout& case03Layout();
const PuzzleLayout& case03Puzzle();

}  // namespace casebook
