#pragma once

#include "game/investigation/CaseLayout.hpp"
#include "game/puzzle/PuzzleLayout.hpp"

namespace casebook {

// Case 7, the garden: searched in LevelScene7, closed by the puzzle and the arrest in Puzzle7.
const CaseLayout& case07Layout();
const PuzzleLayout& case07Puzzle();

}  // namespace casebook
