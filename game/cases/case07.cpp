// Case 7, the garden: searched in LevelScene7, closed by the puzzle and the arrest in Puzzle7.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// Entry n of startPositions and of targetPositions belongs to piece n, and both lists hold the 9
// entries that pieceCount promises. Piece 9, L7_puzzle_part_09.png, starts at (841, 513) and
// belongs near (644.8, 421.9). Several targets share a coordinate: pieces 1 and 2 have the same y,
// as do 4 and 5, and pieces 2 and 5 have the same x, so a target is told apart only by both
// values. Start and target lists are separate, so a piece can be laid out elsewhere without
// altering the solution. guiltySuspect 1 goes with the first card lacking _01 and with the stamp
// at x 330.
extern const CaseLayout case07 = {
    .caseNumber = 7,
    .card = {"Level_7.png", "7_Garden-murder-.png", 513, 0},
    .adArgument = kChartboostLoading,
    .objectPositions = {{{523, 192},
                         {856, 284},
                         {739, 544},
                         {462, 339},
                         {100, 386},
                         {835, 354},
                         {934, 261},
                         {934, 324},
                         {414, 280},
                         {266, 566},
                         {820, 137},
                         {355, 206},
                         {326, 280},
                         {57, 240},
                         {672, 430},
                         {682, 184},
                         {72, 481},
                         {479, 269}}},
    .cluePositions = {{{168, 540}, {592, 193}, {366, 212}}},
    .ending =
        PuzzleLayout{
            .pieceCount = 9,
            .pieceFormat = {"L7_puzzle_part_0", ".png"},
            .outlineFile = "L7_puzzle_stroke.png",
            .completedFile = "L7_puzzle_full.png",
            .outlinePosition = {515, 362},
            .startPositions = {{326, 517},
                               {801, 381},
                               {274, 209},
                               {222, 425},
                               {782, 237},
                               {753, 513},
                               {164, 215},
                               {221, 315},
                               {841, 513}},
            .targetPositions = {{603.850159f, 306.128387f},
                                {427.140839f, 306.128387f},
                                {474.06366f, 299.139923f},
                                {604.848511f, 416.946106f},
                                {427.140839f, 416.946106f},
                                {379.219696f, 419.941162f},
                                {371.232819f, 303.133331f},
                                {634.799194f, 291.153046f},
                                {644.782776f, 421.937897f}},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L7_clue_03.png", "suspect_arrest_L7_clue_03_01.png"},
            .guiltySuspect = 1,
            .stampPosition = {330, 380},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
