// Case 2, the winter house: searched in LevelScene2, closed by the puzzle and the arrest in
// Puzzle2.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// Piece n uses entry n of both position lists, so pieceCount and the two lists have to agree at 7.
// Piece 1, for example, is L2_puzzle_part_01.png; it starts at (818, 530) and belongs near (704.7,
// 425.9). Reordering one list alone would send pieces to each other's places. The arrest values
// also go together: guiltySuspect is 1, the card without the _01 ending comes first, and the
// stamp's x of 348 is on the first suspect's side, where cases that name suspect 2 use 720 or
// more. Evidence tags are left out because this case ends in a puzzle, with no lab result to
// match.
extern const CaseLayout case02 = {
    .caseNumber = 2,
    .card = {"Level_2.png", "2_winter-house-murder-.png", 513, 0},
    .adArgument = kAdUnitId,
    .objectPositions = {{{564, 255},
                         {546, 508},
                         {729, 134},
                         {625, 332},
                         {642, 218},
                         {303, 361},
                         {421, 329},
                         {638, 442},
                         {718, 298},
                         {852, 185},
                         {152, 181},
                         {558, 180},
                         {438, 226},
                         {874, 323},
                         {73, 317},
                         {930, 242},
                         {114, 473},
                         {363, 225}}},
    .cluePositions = {{{57, 200}, {450, 308}, {615, 290}}},
    .ending =
        PuzzleLayout{
            .pieceCount = 7,
            .pieceFormat = {"L2_puzzle_part_0", ".png"},
            .outlineFile = "L2_puzzle_storke.png",
            .completedFile = "L2_full_gun.png",
            .outlinePosition = {507, 335},
            .startPositions = {{818, 530},
                               {508, 184},
                               {186, 215},
                               {805, 332},
                               {197, 359},
                               {797, 198},
                               {246, 497}},
            .targetPositions = {{704.684265f, 425.931305f},
                                {607.841919f, 420.939514f},
                                {512.999634f, 411.954315f},
                                {416.158936f, 411.455963f},
                                {344.277191f, 407.960907f},
                                {381.216400f, 353.051239f},
                                {349.268951f, 277.176025f}},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L2_clue_03.png", "suspect_arrest_L2_clue_03_01.png"},
            .guiltySuspect = 1,
            .stampPosition = {348, 384},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
