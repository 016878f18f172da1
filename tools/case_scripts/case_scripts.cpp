/*
 * Turns a case's layout row into the text of a casebook-sim script. Each step of play returns a
 * fragment, and the fragments are joined in the order launch, open, search, ending, arrest. No
 * state is shared, but each fragment counts on the screen and the moment at which the one before
 * it stops: search ends right on the tap of the last clue, and the waits of lab and puzzle count
 * from there. The waits are chosen to set the dumps just before or after a change in the game, so
 * a change to one wait moves everything behind it.
 */
#include "tools/case_scripts/case_scripts.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/common/progress.hpp"

namespace casebook::case_scripts {
namespace {

using casebook::CaseLayout;

// Shortest decimal that reads back as the same float.
std::string number(float value) {
    // The float overload keeps the text short: 0.1f becomes "0.1", where a conversion to double
    // first would give a long tail of digits. to_chars ignores the locale, so the decimal sign is
    // always a point.
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

std::string seconds(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// The name is quoted because dump names such as "search done" contain spaces.
std::string dump(const std::string& name) {
    return "dump \"" + name + "\"\n";
}

std::string wait(double s) {
    return "wait " + seconds(s) + "\n";
}

std::string tap(eng::Vec2 at) {
    return "tap " + point(at) + "\n";
}

// nth counts from 1 among the pictures of the same name; callers pass a clue number or a suspect
// number.
std::string tapPicture(const std::string& name, int nth = 1) {
    return "tap-picture \"" + name + "\" " + std::to_string(nth) + "\n";
}

// Down on the piece's start, one move onto the point, up there.
std::string drag(eng::Vec2 from, eng::Vec2 to) {
    return "down " + point(from) + "\nmove " + point(to) + "\nup " + point(to) + "\n";
}

// A clue taken and the popup it opens 0.5 s later, held 2 s, then continued; the next group
// starts 0.5 s after that.
std::string cluePopup(int clue) {
    // The wait of 0.6 s puts the first dump 0.1 s after the popup opens.
    return wait(0.6) + dump(popup(clue)) + wait(2) + dump(popupLater(clue)) +
           tapPicture("mission_complete_continue.png", clue);
}

}  // namespace

std::string popup(int clue) {
    return "popup " + std::to_string(clue);
}

std::string popupLater(int clue) {
    return popup(clue) + " later";
}

std::string point(eng::Vec2 p) {
    return number(p.x) + " " + number(p.y);
}

// Returns a piece number counted from 1, or 0 if no target is far enough away. puzzle() uses the
// result as a piece number, so its layout must have such a target.
int probeTarget(const casebook::PuzzleLayout& puzzle) {
    // The nearest other target that lies two markers' widths away from the probe's own.
    const eng::Vec2 own = puzzle.targetPositions[kProbePiece - 1];
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int k = 1; k <= puzzle.pieceCount; ++k) {
        const eng::Vec2 target = puzzle.targetPositions[static_cast<size_t>(k - 1)];
        const float dx = std::abs(target.x - own.x), dy = std::abs(target.y - own.y);
        // A target is skipped only when it is near on both axes: one that lies 90 across and 10 up
        // still counts, one at 80 and 80 does not.
        if (k == kProbePiece || (dx <= 80 && dy <= 80)) continue;
        // Strictly less, so of two targets equally far the lower number wins.
        if (const float d = std::hypot(dx, dy); d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

std::string launch(const CaseLayout& row) {
    std::string script;
    if (row.caseNumber > casebook::kFirstCase) {
        script += "set " + casebook::unlockKey(row.caseNumber) + " " +
                  std::to_string(casebook::openingValue(row.caseNumber)) + "\n";
    }
    return script + wait(3) + tapPicture("Main_PLAY.png") + wait(1) + "expect-scene LevelScene\n";
}

// Starts from the first page and taps the pager once per case passed, so case 4 takes three taps
// if the first case is 1.
std::string open(const CaseLayout& row) {
    std::string script;
    for (int page = casebook::kFirstCase; page < row.caseNumber; ++page)
        script += tapPicture("next.png");
    return script + tapPicture(row.card.thumbnail) + wait(0.6) + "expect-scene LevelScene" +
           std::to_string(row.caseNumber) + "\n" + dump(kOpened);
}

std::string search(const CaseLayout& row) {
    // The bottom bar costs nothing.
    std::string script = "tap 300 60\n";
    for (int group = 0; group < casebook::kClueCount; ++group) {
        for (int i = 0; i < casebook::kGroupSize; ++i) {
            // The positions lie in one flat list, group after group: with groups of 5, the third
            // group starts at index 10.
            script +=
                tap(row.objectPositions[static_cast<size_t>(group * casebook::kGroupSize + i)]);
        }
        const int clue = group + 1;
        if (clue == casebook::kClueCount) script += dump(kSearchDone);
        script += tap(row.cluePositions[static_cast<size_t>(group)]);
        // The last clue gets neither popup nor wait here, because lab and puzzle cases go on
        // differently from its tap.
        if (clue < casebook::kClueCount) script += cluePopup(clue) + wait(0.6);
    }
    return script;
}

// The row must have lab settings; ending() calls this just for rows without a puzzle. Counted from
// the start of the scan, the waits add up to resultDelay - 0.1 at the dump before the result. With
// a frame of 0.1 s and a delay of 2 s they are 0.05 (after the first 0.5), 0.9 and 0.95, together
// 1.9; the 0.2 s after that lands at 2.1. The delay must exceed 9.5 frames plus 0.1 s, or the
// third wait turns negative.
std::string lab(const CaseLayout& row) {
    const casebook::LabSettings& lab = *row.labSettings();
    const double frame = lab.scannerFrameDelay;
    // The scan starts 0.5 s after the third popup's continue.
    return cluePopup(casebook::kClueCount) + wait(0.5 + frame / 2) + dump(kScan) + "tap 300 600\n" +
           wait(9 * frame) + dump(kScanFrame10) + wait(lab.resultDelay - 0.1 - 9.5 * frame) +
           dump(kBeforeResult) + wait(0.2) + dump(kResult) + tapPicture("L1_lab_continue.png") +
           dump(kArrest);
}

std::string puzzle(const CaseLayout& row) {
    const casebook::PuzzleLayout& puzzle = *row.puzzle();
    // Pieces are numbered from 1, the position lists from 0.
    auto start = [&](int k) { return puzzle.startPositions[static_cast<size_t>(k - 1)]; };
    auto target = [&](int k) { return puzzle.targetPositions[static_cast<size_t>(k - 1)]; };
    std::string script = wait(0.4) + dump(kHandingOver) + wait(0.7) + "expect-scene Puzzle" +
                         std::to_string(row.caseNumber) + "\n" + dump(kPuzzleBuilt);
    // The loop below drags the probe piece from its start again, so the script relies on the piece
    // going back there after the wrong drop.
    script += drag(start(kProbePiece), target(probeTarget(puzzle))) + dump(kProbe);
    for (int k = 1; k < puzzle.pieceCount; ++k)
        script += drag(start(k), target(k));
    // The same wait as after the last piece, so this dump and the completion's are taken equally
    // long after a drop.
    script += wait(0.45) + dump(kOneShort);
    script += drag(start(puzzle.pieceCount), target(puzzle.pieceCount)) + dump(kAllPlaced);
    // A tap on the finished board, and one on the arrest screen, do nothing.
    return script + wait(0.45) + dump(kComplete) + "tap 512 384\n" + wait(2) + dump(kCluePopup) +
           tapPicture("mission_complete_continue.png") + dump(kArrest) + "tap 512 700\n";
}

// The presence of a puzzle in the row alone decides which ending is played.
std::string ending(const CaseLayout& row) {
    return row.puzzle() ? puzzle(row) : lab(row);
}

std::string arrest(const CaseLayout& row, bool guilty) {
    // Suspects are numbered 1 and 2, so 3 minus the guilty one gives the other: 3 - 1 = 2.
    const int button = guilty ? row.arrest.guiltySuspect : 3 - row.arrest.guiltySuspect;
    const std::string pressed = tapPicture("suspect_arrest_Arrest_btn.png", button);
    if (guilty) {
        // The two waits make 7 s from the press to the level select, with the stamp dumped 0.45 s
        // in.
        return pressed + wait(0.45) + dump(kStamp) + wait(6.55) + "expect-scene LevelScene\n" +
               dump(kLevelSelect);
    }
    return pressed + wait(0.6) + "expect-scene LevelScene" + std::to_string(row.caseNumber) + "\n" +
           dump(kRestarted) + wait(7);
}

std::string fromSelect(const CaseLayout& row, bool guilty) {
    return open(row) + search(row) + ending(row) + arrest(row, guilty);
}

std::string play(const CaseLayout& row, bool guilty) {
    return launch(row) + fromSelect(row, guilty);
}

}  // namespace casebook::case_scripts
