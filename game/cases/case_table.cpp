/*
 * Keeps one pointer per case row in order of play, and takes the number of cases from the length
 * of that list, so another entry also raises lastCase().
 */
#include "game/cases/case_table.hpp"

#include <array>

#include "game/common/progress.hpp"

namespace casebook {

// One file of rows per case.
extern const CaseLayout case01, case02, case03, case04, case05, case06, case07, case08, case09,
    case10;

namespace {
const std::array kTable = {
    &case01, &case02, &case03, &case04, &case05, &case06, &case07, &case08, &case09, &case10,
};
}  // namespace

int lastCase() {
    return static_cast<int>(kTable.size());
}

std::span<const CaseLayout* const> caseTable() {
    return kTable;
}

const CaseLayout* caseRow(int caseNumber) {
    // Case 10 reads entry 9; 0 and 11 give null.
    if (caseNumber < kFirstCase || caseNumber > static_cast<int>(kTable.size())) return nullptr;
    return kTable[static_cast<size_t>(caseNumber - kFirstCase)];
}

}  // namespace casebook
