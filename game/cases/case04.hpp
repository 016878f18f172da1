#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 4, Christmas day: searched in LevelScene4, closed by the puzzle and the arrest in Puzzle4.
// Puzzle4.
const CaseLayout& case04Layout();
const PuzzleLayout& case04Puzzle();

}  // namespace casebook
