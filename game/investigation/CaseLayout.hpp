#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/geometry.hpp"
#include "game/investigation/ArrestLayout.hpp"

namespace casebook {

inline constexpr int kObjectCount = 18;
inline constexpr int kGroupSize = 6;
inline constexpr int kClueCount = 3;

// How a case ends after its third clue: in the same scene with the lab step and the arrest, or
// in the case's puzzle scene.
enum class CaseVariant { LabAndArrest, Puzzle };

// A picture name made of a fixed head, a number written in plain decimal and a fixed tail:
// {"L1_lab_sc_0", ".png"} names frame 10 "L1_lab_sc_010.png".
struct NumberedName {
    std::string head;
    std::string tail;

    std::string operator()(int number) const { return head + std::to_string(number) + tail; }
};

// The lab step of a lab-and-arrest case. Positions are design points.
struct LabSettings {
    std::string labFrameFile;
    std::string scannerBaseFile;
    eng::Vec2 scannerBasePosition;
    std::string scannerFirstFrame;
    NumberedName scannerFrameFormat;
    int scannerFrameCount = 0;
    float scannerFrameDelay = 0.0f;
    eng::Vec2 scannerPosition;
    float resultDelay = 0.0f;
    std::optional<std::string> resultFile;
    eng::Vec2 labContinuePosition;
};

// A picture of a case that does not follow the case number: the name it would have, and the
// name it has.
struct PictureException {
    std::string usual;
    std::string actual;
};

// The per-case data of an investigation scene. Positions are design points.
struct CaseLayout {
    int caseNumber = 0;
    CaseVariant variant = CaseVariant::LabAndArrest;
    std::optional<std::string> adArgument;
    std::array<eng::Vec2, kObjectCount> objectPositions{};
    std::array<eng::Vec2, kClueCount> cluePositions{};
    // Lab-and-arrest cases only.
    std::optional<LabSettings> labSettings;
    std::optional<ArrestLayout> arrest;
    std::vector<PictureException> pictureExceptions;
    // Puzzle cases only: the case's puzzle scene, opened after the third clue.
    SceneFactory puzzleScene = nullptr;
};

// The names of a case's pictures that carry its number after the L ("L1_bg.png" in case 1),
// with the case's exceptions applied.
class CasePictures {
public:
    CasePictures(int caseNumber, std::span<const PictureException> exceptions)
        : caseNumber_(caseNumber), exceptions_(exceptions.begin(), exceptions.end()) {}
    explicit CasePictures(const CaseLayout& row)
        : CasePictures(row.caseNumber, row.pictureExceptions) {}

    std::string background() const;
    // 1..18, two digits.
    std::string object(int k) const;
    std::string thumbnail(int k) const;
    // 1..3, two digits.
    std::string clue(int k) const;
    std::string cluePopup(int k) const;
    std::string arrestCard(int k) const;
    // 1 or 2.
    std::string suspect(int i) const;
    std::string criminal() const;

private:
    std::string resolve(std::string usual) const;
    std::string prefix() const { return "L" + std::to_string(caseNumber_); }

    int caseNumber_;
    std::vector<PictureException> exceptions_;
};

}  // namespace casebook
