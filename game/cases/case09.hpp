#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 9, the market: searched in LevelScene9, closed by the puzzle and the arrest in Puzzle9.
const CaseLayout& case09Layout();
const PuzzleLayout& case09Puzzle();

}  // namespace casebook
