// Case 8, the library: searched, solved in the lab and closed by the arrest in one scene.

#include "game/ads/AdmobHelper.hpp"
#include "game/common/case_layout.hpp"

namespace casebook {

// The scan lasts 12 frames x 0.4 = 4.8, and resultDelay repeats that total by hand, so the three
// values have to change together. The moving frames and the result are this case's own L8
// pictures, while replacing one of the borrowed L1 pictures alters case 1 as well. The ab+ve in
// resultFile matches the first evidence tag, in step with guiltySuspect 1 and the stamp at x 330;
// making suspect 2 guilty would mean swapping the tags and moving the stamp too. The third clue
// cards are identical, so they don't separate the suspects.
extern const CaseLayout case08 = {
    .caseNumber = 8,
    .card = {"Level_8.png", "8_library-murder-.png", 513, 2},
    .adArgument = kAdUnitId,
    .objectPositions = {{{586, 193},
                         {921, 318},
                         {735, 209},
                         {63, 280},
                         {302, 316},
                         {419, 249},
                         {327, 157},
                         {138, 122},
                         {824, 303},
                         {146, 372},
                         {175, 463},
                         {493, 138},
                         {170, 215},
                         {636, 136},
                         {250, 419},
                         {415, 389},
                         {162, 293},
                         {962, 538}}},
    .cluePositions = {{{240, 370}, {740, 385}, {586, 386}}},
    // The frame, the still picture and the continue button are case 1's pictures.
    .ending =
        LabSettings{
            .labFrameFile = "L1_lab_lab_popup.png",
            .scannerBaseFile = "L1_lab_sc1-copy.png",
            .scannerBasePosition = {495, 414},
            .scannerFirstFrame = "L8_lab_sc_01.png",
            .scannerFrameFormat = {"L8_lab_sc_0", ".png"},
            .scannerFrameCount = 12,
            .scannerFrameDelay = 0.4f,
            .scannerPosition = {495, 414},
            .resultDelay = 4.8f,
            .resultFile = "L8_ab+ve.png",
            .labContinuePosition = {495, 144},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = {{"ab+ve.png", "ab-ve.png"}},
            .thirdClueCards = {"suspect_arrest_L8_clue_03.png", "suspect_arrest_L8_clue_03.png"},
            .guiltySuspect = 1,
            .stampPosition = {330, 437},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
