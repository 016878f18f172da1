#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 5, the clock tower: searched in LevelScene5, closed by the puzzle and the arrest in Puzzle5.
const CaseLayout& case05Layout();
const PuzzleLayout& case05Puzzle();

}  // namespace casebook
