// Case 3, the cafe: searched in LevelScene3, closed by the puzzle and the arrest in Puzzle3.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// The ending holds a PuzzleLayout, where a lab case puts LabSettings in the same field. Its 7
// start positions and 7 target positions pair up by index: piece 7 is L3_puzzle_part_07.png,
// starts at (224, 354) and belongs near (361.2, 416.9). Picture names follow no single scheme
// across cases (this completedFile is level_3_puzzle_Full.png), so they are spelled out and can't
// be worked out from caseNumber; a misspelt one still compiles. With guiltySuspect at 2, the card
// without the _01 ending stands second and the stamp sits at x 720; a change of culprit has to
// change all three.
extern const CaseLayout case03 = {
    .caseNumber = 3,
    .card = {"Level_3.png", "3_cafe-murder-.png", 513, 0},
    .adArgument = kChartboostLoading,
    .objectPositions = {{{521, 224},
                         {56, 571},
                         {422, 282},
                         {548, 163},
                         {878, 317},
                         {546, 319},
                         {948, 351},
                         {338, 305},
                         {721, 333},
                         {868, 474},
                         {780, 192},
                         {34, 184},
                         {302, 546},
                         {498, 373},
                         {640, 481},
                         {398, 212},
                         {126, 184},
                         {166, 297}}},
    .cluePositions = {{{175, 365}, {876, 178}, {795, 175}}},
    .ending =
        PuzzleLayout{
            .pieceCount = 7,
            .pieceFormat = {"L3_puzzle_part_0", ".png"},
            .outlineFile = "L3_puzzle_stroke.png",
            .completedFile = "level_3_puzzle_Full.png",
            .outlinePosition = {498, 368},
            .startPositions = {{195, 518},
                               {208, 222},
                               {842, 195},
                               {851, 263},
                               {166, 475},
                               {788, 409},
                               {224, 354}},
            .targetPositions = {{670.740112f, 246.226944f},
                                {593.866577f, 294.148132f},
                                {533.965149f, 333.084045f},
                                {481.052185f, 368.026581f},
                                {438.122803f, 395.980591f},
                                {384.211487f, 461.872223f},
                                {361.249268f, 416.946106f}},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L3_clue_03_01.png", "suspect_arrest_L3_clue_03.png"},
            .guiltySuspect = 2,
            .stampPosition = {720, 390},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
