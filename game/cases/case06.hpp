#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 6, the dress store: searched in LevelScene6, closed by the puzzle and the arrest in Puzzle6.
const CaseLayout& case06Layout();
const PuzzleLayout& case06Puzzle();

}  // namespace casebook
