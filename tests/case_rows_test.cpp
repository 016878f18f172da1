// What holds for every row of the case table, the class names the scenes go by and the makers
// of the scenes by those names, and the names of a case's pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdmobHelper.hpp"
#include "game/app/scenes.hpp"
#include "game/cases/case_table.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/navigation.hpp"
#include "game/common/progress.hpp"
#include "support/engine_fixture.hpp"
#include "support/game_fixture.hpp"

namespace {

using casebook::CaseLayout;
using enginetest::PrintTo;

// Inside the board, clear of its edges.
bool onBoard(eng::Vec2 p) {
    return p.x > 0 && p.x < 1024 && p.y > 0 && p.y < 768;
}
// Where a tap is judged: on the board and above the bottom bar (y 110).
bool inTapArea(eng::Vec2 p) {
    return onBoard(p) && p.y > 110;
}

std::string caseName(const CaseLayout& row) {
    return "case " + std::to_string(row.caseNumber);
}

// The blood group and sign a lab picture bears: "o+ve" of "L1_lab_o+ve.png", "ab-ve" of
// "ab-ve.png"; "" when it bears none.
std::string mark(const std::string& picture) {
    size_t sign = picture.find("+ve");
    if (sign == std::string::npos) sign = picture.find("-ve");
    if (sign == std::string::npos) return "";
    size_t from = sign;
    while (from > 0 && std::islower(static_cast<unsigned char>(picture[from - 1])))
        --from;
    return picture.substr(from, sign + 3 - from);
}

TEST(CaseTable, HoldsEveryCaseInOrder) {
    ASSERT_EQ(casebook::caseTable().size(), 10u);
    ASSERT_EQ(casebook::lastCase(), 10);
    for (int n = casebook::kFirstCase; n <= casebook::lastCase(); ++n) {
        ASSERT_NE(casebook::caseRow(n), nullptr) << n;
        EXPECT_EQ(casebook::caseRow(n)->caseNumber, n);
        EXPECT_EQ(casebook::caseRow(n), casebook::caseTable()[static_cast<size_t>(n - 1)]);
    }
    EXPECT_EQ(casebook::caseRow(0), nullptr);
    EXPECT_EQ(casebook::caseRow(casebook::lastCase() + 1), nullptr);
}

TEST(CaseTable, EveryPointOfEveryRowLiesOnTheBoard) {
    for (const CaseLayout* row : casebook::caseTable()) {
        SCOPED_TRACE(caseName(*row));
        for (eng::Vec2 p : row->objectPositions)
            EXPECT_TRUE(inTapArea(p)) << "object at " << p.x << "," << p.y;
        for (eng::Vec2 p : row->cluePositions)
            EXPECT_TRUE(inTapArea(p)) << "clue at " << p.x << "," << p.y;
        EXPECT_TRUE(onBoard(row->arrest.stampPosition));
        if (const casebook::LabSettings* lab = row->labSettings()) {
            EXPECT_TRUE(onBoard(lab->scannerBasePosition));
            EXPECT_TRUE(onBoard(lab->scannerPosition));
            EXPECT_TRUE(onBoard(lab->labContinuePosition));
        }
        if (const casebook::PuzzleLayout* puzzle = row->puzzle()) {
            EXPECT_TRUE(onBoard(puzzle->outlinePosition));
            for (eng::Vec2 p : puzzle->startPositions)
                EXPECT_TRUE(onBoard(p)) << "start at " << p.x << "," << p.y;
            for (eng::Vec2 p : puzzle->targetPositions)
                EXPECT_TRUE(onBoard(p)) << "target at " << p.x << "," << p.y;
        }
    }
}

// The puzzle scene reads a start, a target and a picture for every piece up to the count; the
// pieces of 10 and more keep the 0 of the format.
TEST(CaseTable, EveryPieceHasAStartATargetAndAPicture) {
    for (const CaseLayout* row : casebook::caseTable()) {
        const casebook::PuzzleLayout* puzzle = row->puzzle();
        if (!puzzle) continue;
        SCOPED_TRACE(caseName(*row));
        EXPECT_GE(puzzle->pieceCount, 4);
        EXPECT_LE(puzzle->pieceCount, 14);
        EXPECT_EQ(puzzle->startPositions.size(), static_cast<size_t>(puzzle->pieceCount));
        EXPECT_EQ(puzzle->targetPositions.size(), static_cast<size_t>(puzzle->pieceCount));
        const std::string head = "L" + std::to_string(row->caseNumber) + "_puzzle_part_0";
        for (int k = 1; k <= puzzle->pieceCount; ++k)
            EXPECT_EQ(puzzle->pieceFormat(k), head + std::to_string(k) + ".png");
    }
}

// The win of case N stores what opens case N + 1; the last case stores nothing.
TEST(CaseTable, EveryWinStoresTheNextCasesKeyAndOpeningValue) {
    for (const CaseLayout* row : casebook::caseTable()) {
        SCOPED_TRACE(caseName(*row));
        const int next = row->caseNumber + 1;
        const auto unlock = casebook::unlockAfter(row->caseNumber, casebook::lastCase());
        if (row->caseNumber == casebook::lastCase()) {
            EXPECT_FALSE(unlock.has_value());
            continue;
        }
        ASSERT_TRUE(unlock.has_value());
        EXPECT_EQ(unlock->key, "Unlock_" + std::to_string(next));
        EXPECT_EQ(unlock->value, next == 10 ? 10010 : 1000 + next);
        EXPECT_TRUE(casebook::isCaseOpen(next, unlock->value));
    }
}

// The guilty suspect's third card is the case's clue 3 and the stamp falls on that suspect's
// side. Cases 1, 8 and 10 end in their own scene with the lab step and evidence tags over the
// suspects, the "+ve" tag over the guilty one and the "-ve" over the other, the lab's result
// (where there is one) bearing the guilty tag's mark; the other suspect's third card is the same
// or the one ending in _03_01. The others end in their puzzle scene, with no tags and that other
// card always the one ending in _03_01.
TEST(CaseTable, EachRowEndsInItsVariantsWay) {
    for (const CaseLayout* row : casebook::caseTable()) {
        SCOPED_TRACE(caseName(*row));
        const int n = row->caseNumber;
        const bool lab = n == 1 || n == 8 || n == 10;
        EXPECT_EQ(row->variant(),
                  lab ? casebook::CaseVariant::LabAndArrest : casebook::CaseVariant::Puzzle);
        EXPECT_EQ(row->labSettings() != nullptr, lab);
        EXPECT_EQ(row->arrest.evidenceTags.has_value(), lab);
        ASSERT_TRUE(row->arrest.guiltySuspect == 1 || row->arrest.guiltySuspect == 2);
        const size_t guilty = static_cast<size_t>(row->arrest.guiltySuspect - 1);
        EXPECT_EQ(row->arrest.stampPosition.x < 512, guilty == 0);
        const std::string card = "suspect_arrest_L" + std::to_string(n) + "_clue_03";
        EXPECT_EQ(row->arrest.thirdClueCards[guilty], card + ".png");
        if (lab) {
            ASSERT_TRUE(row->arrest.evidenceTags.has_value());
            const std::array<std::string, 2>& tags = *row->arrest.evidenceTags;
            EXPECT_TRUE(mark(tags[guilty]).ends_with("+ve")) << tags[guilty];
            EXPECT_TRUE(mark(tags[1 - guilty]).ends_with("-ve")) << tags[1 - guilty];
            if (const auto& result = row->labSettings()->resultFile) {
                EXPECT_EQ(mark(*result), mark(tags[guilty])) << *result;
            }
            const std::string& other = row->arrest.thirdClueCards[1 - guilty];
            EXPECT_TRUE(other == card + ".png" || other == card + "_01.png") << other;
            continue;
        }
        EXPECT_EQ(row->arrest.thirdClueCards[1 - guilty], card + "_01.png");
    }
}

// Every build of cases 2 to 9 calls the ad bridge: the ad-unit identifier in the even cases,
// "ChartboostLoading" in the odd ones; cases 1 and 10 make no call.
TEST(CaseTable, EveryRowPassesItsAdArgument) {
    for (const CaseLayout* row : casebook::caseTable()) {
        SCOPED_TRACE(caseName(*row));
        const int n = row->caseNumber;
        if (n == casebook::kFirstCase || n == casebook::lastCase()) {
            EXPECT_FALSE(row->adArgument.has_value());
        } else {
            EXPECT_EQ(row->adArgument, n % 2 == 0 ? casebook::kAdUnitId : "ChartboostLoading");
        }
    }
    EXPECT_EQ(std::string(casebook::kAdUnitId), CASEBOOK_TEST_AD_UNIT_ID);
}

// Every card of the level select shows the case's own thumbnail and a title of its own; every
// case's pictures follow its number.
TEST(CaseTable, EveryCaseHasItsOwnCardAndPictures) {
    std::vector<std::string> titles;
    for (const CaseLayout* row : casebook::caseTable()) {
        SCOPED_TRACE(caseName(*row));
        EXPECT_EQ(row->card.thumbnail, "Level_" + std::to_string(row->caseNumber) + ".png");
        EXPECT_TRUE(row->card.title.starts_with(std::to_string(row->caseNumber) + "_"));
        EXPECT_TRUE(row->pictureExceptions.empty());
        titles.push_back(row->card.title);
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(std::unique(titles.begin(), titles.end()), titles.end());
}

// ---- the class names, the scene makers by name and the scenes they make ----

using casebook::SceneClass;

class SceneClasses : public gametest::GameFixture,
                     public ::testing::WithParamInterface<SceneClass> {};

// Each class's createScene, and the maker the application installs under the class's name,
// build the scene that answers that name.
TEST_P(SceneClasses, BuildTheSceneOfTheirName) {
    launch();
    const std::unique_ptr<eng::Scene> scene = GetParam().createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->layerName(), GetParam().name);
    const std::unique_ptr<eng::Scene> made = casebook::makeScene(GetParam().name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->layerName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, SceneClasses, ::testing::ValuesIn(casebook::sceneClasses()),
                         [](const ::testing::TestParamInfo<SceneClass>& param) {
                             return std::string(param.param.name);
                         });

// The application makes the scene of every class by its name, and no other: a case scene for
// each row of the table, a puzzle scene for each puzzle case.
TEST(SceneMakers, AreTheGamesScenes) {
    std::vector<std::string> names;
    for (const auto& [name, make] : casebook::sceneMakers())
        names.push_back(name);
    std::vector<std::string> classes;
    for (const SceneClass& scene : casebook::sceneClasses())
        classes.emplace_back(scene.name);
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(names, classes);
}

using Navigation = gametest::GameFixture;

// A number with no case, or a lab case's puzzle, makes no scene, and opening one leaves the
// running scene in place with a log line.
TEST_F(Navigation, MakesNoSceneForACaseOrPuzzleThatIsNotThere) {
    launch();
    for (int n : {0, 1, 8, 10, 11})
        EXPECT_EQ(casebook::puzzleScene(n), nullptr) << n;
    for (int n : {0, 11})
        EXPECT_EQ(casebook::caseScene(n), nullptr) << n;
    casebook::openCase(11);
    step(1.0);
    EXPECT_EQ(sceneName(), "HelloWorld");
    ASSERT_EQ(platformLog.size(), 1u);
    EXPECT_NE(platformLog[0].find("could not be built"), std::string::npos) << platformLog[0];
}

// ---- picture names from the case number and from numbered formats ----

struct PictureNameCase {
    const char* what;
    std::string name;
    const char* expected;
};

class CasePictureNames : public ::testing::TestWithParam<PictureNameCase> {};

TEST_P(CasePictureNames, FollowTheCaseNumber) {
    EXPECT_EQ(GetParam().name, GetParam().expected);
}

const casebook::NumberedName kScannerFrames{"L1_lab_sc_0", ".png"};
const casebook::CasePictures kCase1(1, {});
const casebook::CasePictures kCase10(10, {});
const std::vector<casebook::PictureException> kRenamed = {{"L8_criminal.png", "L8_culprit.png"}};
const casebook::CasePictures kCase8(8, kRenamed);

INSTANTIATE_TEST_SUITE_P(
    Names, CasePictureNames,
    ::testing::Values(
        PictureNameCase{"frame_1", kScannerFrames(1), "L1_lab_sc_01.png"},
        PictureNameCase{"frame_10", kScannerFrames(10), "L1_lab_sc_010.png"},
        PictureNameCase{"frame_12", kScannerFrames(12), "L1_lab_sc_012.png"},
        PictureNameCase{"background", kCase1.background(), "L1_bg.png"},
        PictureNameCase{"object_7_of_case_10", kCase10.object(7), "L10_object_07.png"},
        PictureNameCase{"thumbnail_18", kCase1.thumbnail(18), "L1_thumb_18.png"},
        PictureNameCase{"clue_popup", kCase10.cluePopup(3), "mission_complete_L10_clue_03.png"},
        PictureNameCase{"arrest_card", kCase1.arrestCard(2), "suspect_arrest_L1_clue_02.png"},
        PictureNameCase{"suspect", kCase1.suspect(2), "L1_suspect_2.png"},
        PictureNameCase{"exception", kCase8.criminal(), "L8_culprit.png"},
        PictureNameCase{"no_exception", kCase8.suspect(1), "L8_suspect_1.png"}),
    enginetest::ByWhat{});

}  // namespace
