// Case 1, the ballroom: searched, solved in the lab and closed by the arrest in one scene.

#include "game/common/case_layout.hpp"

namespace casebook {

// The lab timing is derived: 12 scanner frames at 0.4 each take 4.8, which is resultDelay, so a
// new frame count or frame delay needs a new resultDelay too. The scanner's base and its animation
// share (495, 414) and have to move together to stay aligned. Suspects count from 1: guiltySuspect
// is 2, and the second evidence tag carries the same o+ve as resultFile. Both third clue cards are
// the same picture, so here the tags, not the cards, tell the suspects apart. Without extern, a
// const at namespace scope would default to internal linkage.
extern const CaseLayout case01 = {
    .caseNumber = 1,
    .card = {"Level_1.png", "1_Ballroom-murder-.png", 513, 0},
    .adArgument = std::nullopt,
    .objectPositions = {{{541, 265},
                         {861, 249},
                         {366, 524},
                         {672, 191},
                         {714, 287},
                         {117, 128},
                         {1002, 255},
                         {742, 355},
                         {570, 139},
                         {407, 282},
                         {941, 258},
                         {362, 198},
                         {823, 401},
                         {465, 244},
                         {698, 433},
                         {49, 485},
                         {566, 486},
                         {558, 172}}},
    .cluePositions = {{{659, 259}, {195, 131}, {972, 412}}},
    .ending =
        LabSettings{
            .labFrameFile = "L1_lab_lab_popup.png",
            .scannerBaseFile = "L1_lab_sc1-copy.png",
            .scannerBasePosition = {495, 414},
            .scannerFirstFrame = "L1_lab_sc_01.png",
            .scannerFrameFormat = {"L1_lab_sc_0", ".png"},
            .scannerFrameCount = 12,
            .scannerFrameDelay = 0.4f,
            .scannerPosition = {495, 414},
            .resultDelay = 4.8f,
            .resultFile = "L1_lab_o+ve.png",
            .labContinuePosition = {495, 144},
        },
    .arrest =
        ArrestLayout{
            .evidenceTags = {{"L1_o-ve.png", "L1_o+ve.png"}},
            .thirdClueCards = {"suspect_arrest_L1_clue_03.png", "suspect_arrest_L1_clue_03.png"},
            .guiltySuspect = 2,
            .stampPosition = {751, 437},
        },
    .pictureExceptions = {},
};

}  // namespace casebook
