#pragma once

#include <cstdint>
#include <string>

namespace casebook {

inline constexpr int kFirstCase = 1;
inline constexpr int kLastCase = 10;

// The key that opens case N (2..10): "Unlock_N".
std::string unlockKey(int caseNumber);
// The one value of that key that opens the case: 1000 + N, but 10010 for the last case.
int32_t openingValue(int caseNumber);
// Case 1 is always open; any other case exactly when its key holds its opening value.
bool isCaseOpen(int caseNumber, int32_t keyValue);

}  // namespace casebook
