#include "game/cases/case03.hpp"

#include "game/cases/LevelScene3.hpp"
#include "game/cases/Puzzle3.hpp"

namespace casebook {

const CaseLayout& case03Layout() {
    static const CaseLayout row = {
        .caseNumber = 3,
        .variant = CaseVariant::Puzzle,
        .adArgument = "ChartboostLoading",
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
        .labSettings = std::nullopt,
        .arrest = std::nullopt,
        .pictureExceptions = {},
        .puzzleScene = &Puzzle3::createScene,
    };
    return row;
}

const PuzzleLayout& case03Puzzle() {
    static const PuzzleLayout row = {
        .caseNumber = 3,
        .pieceCount = 7,
        .pieceFormat = {"L3_puzzle_part_0", ".png"},
        .outlineFile = "L3_puzzle_stroke.png",
        .completedFile = "level_3_puzzle_Full.png",
        .outlinePosition = {498, 368},
        .startPositions =
            {{195, 518}, {208, 222}, {842, 195}, {851, 263}, {166, 475}, {788, 409}, {224, 354}},
        .targetPositions = {{670.740112f, 246.226944f},
                            {593.866577f, 294.148132f},
                            {533.965149f, 333.084045f},
                            {481.052185f, 368.026581f},
                            {438.122803f, 395.980591f},
                            {384.211487f, 461.872223f},
                            {361.249268f, 416.946106f}},
        .arrest =
            ArrestLayout{
                .evidenceTags = std::nullopt,
                .thirdClueCards = {"suspect_arrest_L3_clue_03_01.png",
                                   "suspect_arrest_L3_clue_03.png"},
                .guiltySuspect = 2,
                .stampPosition = {720, 390},
                .unlock = UnlockWrite{"Unlock_4", 1004},
                .restartScene = &LevelScene3::createScene,
            },
        .pictureExceptions = {},
    };
    return row;
}

}  // namespace casebook
