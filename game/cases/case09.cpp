#include "game/cases/case09.hpp"

#include "game/cases/LevelScene9.hpp"
#include "game/cases/Puzzle9.hpp"

namespace casebook {

const CaseLayout& case09Layout() {
    static const CaseLayout row = {
        .caseNumber = 9,
        .variant = CaseVariant::Puzzle,
        .adArgument = "ChartboostLoading",
        .objectPositions = {{{708, 204},
                             {971, 161},
                             {841, 254},
                             {210, 346},
                             {946, 320},
                             {167, 205},
                             {44, 295},
                             {815, 181},
                             {562, 200},
                             {44, 359},
                             {890, 161},
                             {960, 384},
                             {452, 154},
                             {570, 325},
                             {540, 131},
                             {307, 141},
                             {592, 258},
                             {398, 131}}},
        .cluePositions = {{{83, 448}, {402, 317}, {789, 336}}},
        .labSettings = std::nullopt,
        .arrest = std::nullopt,
        .pictureExceptions = {},
        .puzzleScene = &Puzzle9::createScene,
    };
    return row;
}

const PuzzleLayout& case09Puzzle() {
    static const PuzzleLayout row = {
        .caseNumber = 9,
        .pieceCount = 8,
        .pieceFormat = {"L9_puzzle_part_0", ".png"},
        .outlineFile = "L9_puzzle_stroke.png",
        .completedFile = "L9_puzzle_full.png",
        .outlinePosition = {515, 362},
        .startPositions = {{300, 481},
                           {845, 290},
                           {734, 248},
                           {210, 388},
                           {287, 269},
                           {192, 467},
                           {740, 470},
                           {813, 469}},
        // Targets 7 and 8 lie less than a unit apart; each piece still snaps only on its own.
        .targetPositions = {{448.106384f, 280.171082f},
                            {434.129333f, 278.174408f},
                            {579.889587f, 280.171082f},
                            {601.853455f, 280.171082f},
                            {456.093201f, 442.903412f},
                            {431.134277f, 441.90506f},
                            {580.887939f, 442.903412f},
                            {580.887939f, 441.90506f}},
        .arrest =
            ArrestLayout{
                .evidenceTags = std::nullopt,
                .thirdClueCards = {"suspect_arrest_L9_clue_03_01.png",
                                   "suspect_arrest_L9_clue_03.png"},
                .guiltySuspect = 2,
                .stampPosition = {730, 380},
                // Not 1000 + 10: the last case's key breaks the rule of the others.
                .unlock = UnlockWrite{"Unlock_10", 10010},
                .restartScene = &LevelScene9::createScene,
            },
        .pictureExceptions = {},
    };
    return row;
}

}  // namespace casebook
