// Case 6, the dress store: searched in LevelScene6, closed by the puzzle and the arrest in Puzzle6.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// Both position lists have 8 entries, one per piece, in the order of the picture numbers: piece 2
// is L6_puzzle_part_02.png, starts at (746, 372) and belongs near (576.9, 276.2). Targets crowd
// together in pairs here. Pieces 1 and 2 belong only about 20 units apart, and pieces 1 and 3
// share the same x of 572.9 and differ only in y, so neither coordinate alone identifies a target
// and a swapped pair of rows is easy to miss by eye. The arrest agrees with guiltySuspect 1: the
// card without _01 is first and the stamp is at x 330, the side used for suspect 1 in the other
// cases.
extern const CaseLayout case06 = {
    .caseNumber = 6,
    .card = {"Level_6.png", "6_dress-store-murder-.png", 513, 0},
    .adArgument = kAdUnitId,
    .objectPositions = {{{727, 293},
                         {397, 188},
                         {162, 391},
                         {541, 531},
                         {826, 120},
                         {359, 403},
                         {565, 320},
                         {608, 225},
                         {940, 211},
                         {152, 144},
                         {517, 147},
                         {298, 132},
                         {982, 482},
                         {468, 472},
                         {652, 130},
                         {256, 400},
                         {997, 390},
                         {682, 593}}},
    .cluePositions = {{{65, 220}, {465, 560}, {707, 363}}},
    .ending =
        PuzzleLayout{
            .pieceCount = 8,
            .pieceFormat = {"L6_puzzle_part_0", ".png"},
            .outlineFile = "L6_puzzle_stroke.png",
            .completedFile = "L6_puzzle_full.png",
            .outlinePosition = {513, 363},
            .startPositions = {{210, 243},
                               {746, 372},
                               {812, 499},
                               {293, 278},
                               {719, 235},
                               {186, 445},
                               {287, 500},
                               {845, 235}},
            .targetPositions = {{572.901062f, 296.144836f},
                                {576.894470f, 276.177704f},
                                {572.901062f, 426.929688f},
                                {595.863281f, 425.931305f},
                                {453.098145f, 297.143188f},
                                {436.126068f, 280.171082f},
                                {454.096527f, 427.928040f},
                                {428.139221f, 431.921478f}},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = std::nullopt,
            .thirdClueCards = {"suspect_arrest_L6_clue_03.png", "suspect_arrest_L6_clue_03_01.png"},
            .guiltySuspect = 1,
            .stampPosition = {330, 380},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
