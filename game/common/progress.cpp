/*
 * Ties each case to the stored key and value that open it.
 */
#include "game/common/progress.hpp"

namespace casebook {

std::string unlockKey(int caseNumber) {
    return "Unlock_" + std::to_string(caseNumber);
}

int32_t openingValue(int caseNumber) {
    // Case 10's key breaks the rule of the others.
    return caseNumber == 10 ? 10010 : 1000 + caseNumber;
}

// Only the exact value counts: 1010 leaves case 10 closed.
bool isCaseOpen(int caseNumber, int32_t keyValue) {
    return caseNumber == kFirstCase || keyValue == openingValue(caseNumber);
}

std::optional<UnlockWrite> unlockAfter(int caseNumber, int lastCase) {
    // With ten cases, case 9 yields Unlock_10 with 10010.
    if (caseNumber < kFirstCase || caseNumber >= lastCase) return std::nullopt;
    return UnlockWrite{unlockKey(caseNumber + 1), openingValue(caseNumber + 1)};
}

}  // namespace casebook
