#include "game/cases/case04.hpp"

#include "game/ads/AdmobHelper.hpp"
#include "game/cases/LevelScene4.hpp"
#include "game/cases/Puzzle4.hpp"

namespace casebook {

const CaseLayout& case04Layout() {
    static const CaseLayout row = {
        .caseNumber = 4,
        .variant = CaseVariant::Puzzle,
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
        .labSettings = std::nullopt,
        .arrest = std::nullopt,
        .pictureExceptions = {},
        .puzzleScene = &Puzzle4::createScene,
    };
    return row;
}

const PuzzleLayout& case04Puzzle() {
    static const PuzzleLayout row = {
        .caseNumber = 4,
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
        .arrest =
            ArrestLayout{
                .evidenceTags = std::nullopt,
                .thirdClueCards = {"suspect_arrest_L4_clue_03.png",
                                   "suspect_arrest_L4_clue_03_01.png"},
                .guiltySuspect = 1,
                .stampPosition = {330, 380},
                .unlock = UnlockWrite{"Unlock_5", 1005},
                .restartScene = &LevelScene4::createScene,
            },
        .pictureExceptions = {},
    };
    return row;
}

}  // namespace casebook
