// Case 4, Christmas day: searched in LevelScene4, closed by the puzzle and the arrest in Puzzle4.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// This puzzle has 4 pieces, the fewest of the puzzle cases, and both position lists are cut to 4
// entries to match pieceCount. Their targets form a row: x climbs from 330.3 to 660.8 in steps of
// roughly 107 to 116, while y only drifts from 355.0 to 368.0. Piece 4, L4_puzzle_part_04.png,
// starts at (823, 491) and belongs at the far end of that row. The card's first number is 558 here
// and 513 in the other cases, so it can't be treated as a shared constant. Suspect 1 is guilty,
// hence the first card without _01 and the stamp at x 330.
extern const CaseLayout case04 = {
    .caseNumber = 4,
    .card = {"Level_4.png", "4_christmas-day-murder-.png", 558, 0},
    .adArgument = kAdUnitId,
    .objectPositions = {{{496, 188},
                         {428, 146},
                         {347, 307},
                         {966, 170},
                         {953, 469},
                         {750, 367},
                         {263, 282},
                         {58, 260},
                         {760, 524},
                         {394, 185},
                         {868, 256},
                         {286, 185},
                         {122, 185},
                         {222, 219},
                         {651, 158},
                         {541, 355},
                         {442, 366},
                         {522, 470}}},
    .cluePositions = {{{432, 430}, {969, 615}, {936, 236}}},
    .ending =
        PuzzleLayout{
            .pieceCount = 4,
            .pieceFormat = {"L4_puzzle_part_0", ".png"},
            .outlineFile = "L4_puzzle_stroke.png",
            .completedFile = "L4_puzzle_full.png",
            .outlinePosition = {498, 368},
            .startPositions = {{195, 518}, {208, 222}, {842, 195}, {823, 491}},
            .targetPositions = {{330.300171f, 355.047913f},
                                {437.124451f, 359.041382f},
                                {544.947083f, 364.033112f},
                                {660.756531f, 368.026581f}},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L4_clue_03.png", "suspect_arrest_L4_clue_03_01.png"},
            .guiltySuspect = 1,
            .stampPosition = {330, 380},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
