// Case 9, the market: searched in LevelScene9, closed by the puzzle and the arrest in Puzzle9.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// All 8 pieces pair by index with one start and one target. Pieces 7 and 8 show why the order
// matters: they start well apart, at (740, 470) and (813, 469), but their targets have the same x
// and differ in y by about 0.998, so exchanging those two target rows would hardly show on screen,
// and choosing the nearest target could pick the wrong piece's place. Pieces 1, 3 and 4 also share
// one target y and differ only in x. guiltySuspect 2 puts the card without _01 second and the
// stamp at x 730, as in the other puzzle cases where the second suspect is guilty.
extern const CaseLayout case09 = {
    .caseNumber = 9,
    .card = {"Level_9.png", "9_market-murder-.png", 513, 2},
    .adArgument = kChartboostLoading,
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
    .ending =
        PuzzleLayout{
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
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L9_clue_03_01.png", "suspect_arrest_L9_clue_03.png"},
            .guiltySuspect = 2,
            .stampPosition = {730, 380},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
