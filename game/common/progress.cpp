#include "game/common/progress.hpp"

namespace casebook {

std::string unlockKey(int caseNumber) {
    return "Unlock_" + std::to_string(caseNumber);
}

int32_t openingValue(int caseNumber) {
    return caseNumber == kLastCase ? 10010 : 1000 + caseNumber;
}

bool isCaseOpen(int caseNumber, int32_t keyValue) {
    return caseNumber == kFirstCase || keyValue == openingValue(caseNumber);
}

}  // namespace casebook
