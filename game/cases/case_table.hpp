#pragma once

#include <span>

#include "game/common/case_layout.hpp"

namespace casebook {

// The last case: as many cases as the table has rows.
int lastCase();
// Every case's row, in the order of play: entry N - 1 is case N.
std::span<const CaseLayout* const> caseTable();
// Case N's row; nothing outside 1..lastCase().
const CaseLayout* caseRow(int caseNumber);

}  // namespace casebook
