// Case 5, the clock tower: searched in LevelScene5, closed by the puzzle and the arrest in Puzzle5.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// With 14 pieces this is the longest puzzle, and piece n takes entry n from both position lists,
// so adding or removing a piece means editing pieceCount, startPositions and targetPositions
// together. Piece 14 is L5_puzzle_part_014.png; it starts at (705, 199) and belongs near (273.4,
// 387.0). Targets run in piece order along one row, x falling from 782.1 to 273.4 while y stays
// between 382.0 and 395.0. The closest two, pieces 8 and 9, are about 27 units apart, which
// matters when judging how near a piece must be to snap. Suspect 2 is guilty, so the card without
// _01 comes second.
extern const CaseLayout case05 = {
    .caseNumber = 5,
    .card = {"Level_5.png", "5_clock-tower-murder-.png", 513, 0},
    .adArgument = kChartboostLoading,
    .objectPositions = {{{661, 165},
                         {970, 176},
                         {320, 148},
                         {427, 310},
                         {999, 305},
                         {538, 238},
                         {884, 318},
                         {728, 254},
                         {281, 227},
                         {803, 126},
                         {446, 165},
                         {481, 451},
                         {158, 193},
                         {816, 450},
                         {903, 247},
                         {948, 333},
                         {181, 439},
                         {614, 227}}},
    .cluePositions = {{{512, 596}, {120, 234}, {540, 270}}},
    .ending =
        PuzzleLayout{
            .pieceCount = 14,
            // Pieces 10 to 14 keep the 0: "L5_puzzle_part_010.png".
            .pieceFormat = {"L5_puzzle_part_0", ".png"},
            .outlineFile = "L5_puzzle_stroke.png",
            .completedFile = "L5_puzzle_full.png",
            .outlinePosition = {526, 395},
            .startPositions = {{845, 510},
                               {850, 213},
                               {752, 526},
                               {173, 526},
                               {174, 206},
                               {177, 311},
                               {285, 205},
                               {871, 354},
                               {170, 421},
                               {264, 526},
                               {604, 532},
                               {402, 194},
                               {571, 195},
                               {705, 199}},
            .targetPositions = {{782.056091f, 382.003571f},
                                {719.059668f, 385.997009f},
                                {677.028638f, 385.398657f},
                                {642.018607f, 384.998657f},
                                {607.143567f, 384.998657f},
                                {570.701062f, 384.998657f},
                                {526.976624f, 385.997009f},
                                {493.032440f, 394.982239f},
                                {468.073517f, 384.998657f},
                                {437.124451f, 386.995361f},
                                {405.177002f, 388.992096f},
                                {370.234467f, 387.993713f},
                                {335.291962f, 387.993713f},
                                {273.393799f, 386.995361f}},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L5_clue_03_01.png", "suspect_arrest_L5_clue_03.png"},
            .guiltySuspect = 2,
            .stampPosition = {730, 380},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
