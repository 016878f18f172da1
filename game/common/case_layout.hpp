#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/geometry.hpp"

namespace casebook {

inline constexpr int kObjectCount = 18;
inline constexpr int kGroupSize = 6;
inline constexpr int kClueCount = 3;

// A picture name made of a fixed head, a number written in plain decimal and a fixed tail:
// {"L1_lab_sc_0", ".png"} names frame 10 "L1_lab_sc_010.png".
struct NumberedName {
    std::string head;
    std::string tail;

    std::string operator()(int number) const { return head + std::to_string(number) + tail; }
};

// A picture of a case that does not follow the case number: the name it would have, and the
// name it has.
struct PictureException {
    std::string usual;
    std::string actual;
};

// The case on the level select's pager.
struct CaseCard {
    std::string thumbnail;
    std::string title;
    // The title's x on show; waiting left it stands at the negative.
    float titleX = 0.0f;
    // The lock's z over the thumbnail (case 1 has no lock).
    int lockZ = 0;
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

// The puzzle scene of a puzzle case. Positions are design points; piece k (1..pieceCount) is
// entry k - 1 of the position lists.
struct PuzzleLayout {
    int pieceCount = 0;
    // Piece k's picture: {"L2_puzzle_part_0", ".png"} names piece 10 "L2_puzzle_part_010.png".
    NumberedName pieceFormat;
    std::string outlineFile;
    std::string completedFile;
    // Centre of the outline and of the completed picture.
    eng::Vec2 outlinePosition;
    // Where each piece lies at first and goes back to when let go unsnapped.
    std::vector<eng::Vec2> startPositions;
    // The centre of each piece's target marker, where the piece lies once snapped.
    std::vector<eng::Vec2> targetPositions;
};

// The arrest screen and the jail sequence. The win stores the next case's key (progress.hpp);
// the wrong suspect opens the same case again.
struct ArrestLayout {
    // Over suspect 1 and over suspect 2.
    std::optional<std::array<std::string, 2>> evidenceTags;
    // The third row of clue cards: left column, right column.
    std::array<std::string, 2> thirdClueCards;
    // 1: the left Arrest button is the right choice; 2: the right one.
    int guiltySuspect = 1;
    // Design point.
    eng::Vec2 stampPosition;
};

// How a case ends after its third clue: in its investigation scene with the lab step and the
// arrest, or in its puzzle scene.
enum class CaseVariant { LabAndArrest, Puzzle };

// Everything that is a case's own: one row per case, in game/cases. Positions are design points.
struct CaseLayout {
    int caseNumber = 0;
    CaseCard card;
    std::optional<std::string> adArgument;
    std::array<eng::Vec2, kObjectCount> objectPositions{};
    std::array<eng::Vec2, kClueCount> cluePositions{};
    // What the third clue leads to.
    std::variant<LabSettings, PuzzleLayout> ending;
    ArrestLayout arrest;
    std::vector<PictureException> pictureExceptions;

    CaseVariant variant() const {
        return puzzle() ? CaseVariant::Puzzle : CaseVariant::LabAndArrest;
    }
    const LabSettings* labSettings() const { return std::get_if<LabSettings>(&ending); }
    const PuzzleLayout* puzzle() const { return std::get_if<PuzzleLayout>(&ending); }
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
