// Case 10, the mayor's house, the last case: searched, solved in the lab and closed by the
// arrest in one scene, opening nothing after it.

#include "game/common/case_layout.hpp"

namespace casebook {

extern const CaseLayout case10 = {
    .caseNumber = 10,
    .card = {"Level_10.png", "10_mayorhouse-murder-.png", 513, 2},
    .adArgument = std::nullopt,
    .objectPositions = {{{914, 205},
                         {678, 160},
                         {628, 409},
                         {314, 291},
                         {33, 353},
                         {181, 202},
                         {863, 495},
                         {476, 274},
                         {753, 350},
                         {34, 270},
                         {254, 361},
                         {970, 577},
                         {490, 566},
                         {45, 149},
                         {176, 284},
                         {664, 365},
                         {484, 194},
                         {306, 202}}},
    .cluePositions = {{{266, 270}, {895, 175}, {505, 400}}},
    // The lab pictures carry no case number; the continue button is case 1's.
    .ending =
        LabSettings{
            .labFrameFile = "lab_frame.png",
            .scannerBaseFile = "lab-bg.png",
            .scannerBasePosition = {510, 403},
            .scannerFirstFrame = "scanner_01.png",
            .scannerFrameFormat = {"scanner_0", ".png"},
            .scannerFrameCount = 61,
            .scannerFrameDelay = 0.1f,
            .scannerPosition = {517, 390},
            .resultDelay = 6.45f,
            .resultFile = std::nullopt,
            .labContinuePosition = {495, 175},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = {{"L1_o-ve.png", "L1_o+ve.png"}},
            .thirdClueCards = {"suspect_arrest_L10_clue_03_01.png",
                               "suspect_arrest_L10_clue_03.png"},
            .guiltySuspect = 2,
            .stampPosition = {751, 437},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
