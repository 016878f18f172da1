#pragma once

#include <string>
#include <vector>

#include "engine/geometry.hpp"
#include "game/investigation/ArrestLayout.hpp"
#include "game/investigation/CaseLayout.hpp"

namespace casebook {

// The per-case data of a puzzle scene. Positions are design points; piece k (1..pieceCount)
// is entry k - 1 of the position lists.
struct PuzzleLayout {
    int caseNumber = 0;
    int pieceCount = 0;
    // Piece k's picture: {"L2_puzzle_part_0", ".png"} names piece 10 "L2_puzzle_part_010.png".
    NumberedName pieceFormat;
    std::string outlineFile;
    std::string completedFile;
    // Centre of the outline and of the completed picture.
    eng::Vec2 outlinePosition;
    // Where each piece lies at first and goes back to when let go unsnapped.
    std::vector<eng::Vec2> startPositions;
    // The centre of each piece's target marker, where the piece lies once snapped.
    std::vector<eng::Vec2> targetPositions;
    ArrestLayout arrest;
    // Pictures of the case that do not follow its number: the third clue's popup picture, the
    // suspects, the clue cards of rows 1 and 2, the criminal.
    std::vector<PictureException> pictureExceptions;
};

}  // namespace casebook
