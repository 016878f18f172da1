#pragma once

// casebook-sim scripts made from a case's row: the case's pictures by the names the row gives
// them, taps at the row's design points (so that a node standing anywhere else is missed) and
// drags from the pieces' starts to their targets. Dumps are named (the k* names below).

#include <string>

#include "game/common/case_layout.hpp"

namespace casebook::case_scripts {

// The dumps the scripts make, in the order they come.
inline constexpr const char* kOpened = "opened";
// "popup 1".."popup 3" at the opening of a clue popup, and "... later" 2 s on.
std::string popup(int clue);
std::string popupLater(int clue);
inline constexpr const char* kSearchDone = "search done";
// Lab cases: 0.5 frames, 9.5 frames, 0.1 s before the result and 0.1 s after it.
inline constexpr const char* kScan = "scan";
inline constexpr const char* kScanFrame10 = "scan frame 10";
inline constexpr const char* kBeforeResult = "before result";
inline constexpr const char* kResult = "result";
// Puzzle cases: 0.4 s after the third clue, the puzzle as built, piece 1 let go over another
// piece's target, every piece but the last placed, all placed, the completion, the popup.
inline constexpr const char* kHandingOver = "handing over";
inline constexpr const char* kPuzzleBuilt = "puzzle built";
inline constexpr const char* kProbe = "probe";
inline constexpr const char* kOneShort = "one short";
inline constexpr const char* kAllPlaced = "all placed";
inline constexpr const char* kComplete = "complete";
inline constexpr const char* kCluePopup = "clue popup";
// Both: the arrest screen; then the guilty stamp and the level select, or the case again.
inline constexpr const char* kArrest = "arrest";
inline constexpr const char* kStamp = "stamp";
inline constexpr const char* kLevelSelect = "level select";
inline constexpr const char* kRestarted = "restarted";

// The puzzle piece let go over another's target and that target's piece.
inline constexpr int kProbePiece = 1;
int probeTarget(const casebook::PuzzleLayout& puzzle);

// A design point as the script language writes it, exact to the float.
std::string point(eng::Vec2 p);

// From launch: the case's key set to its opening value (case 1 has none), the title, PLAY.
std::string launch(const casebook::CaseLayout& row);
// From the level select on its first page: the pager to the case and its thumbnail.
std::string open(const casebook::CaseLayout& row);
// The search: a tap on the bottom bar, then every object and clue at its point, the clue
// popups, up to the lab's arrest screen or the puzzle's. A tap on the board during the lab's
// scan, on the finished puzzle and on the puzzle's arrest screen.
std::string search(const casebook::CaseLayout& row);
std::string lab(const casebook::CaseLayout& row);
std::string puzzle(const casebook::CaseLayout& row);
// The ending after search and lab or puzzle.
std::string ending(const casebook::CaseLayout& row);
// The Arrest button of the guilty suspect, up to the level select; or the other one, up to the
// case started again and 7 s of it.
std::string arrest(const casebook::CaseLayout& row, bool guilty);
// From the level select on its first page: the case opened, searched, ended and the arrest.
std::string fromSelect(const casebook::CaseLayout& row, bool guilty);
// All of it from launch.
std::string play(const casebook::CaseLayout& row, bool guilty);

}  // namespace casebook::case_scripts
