#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace casebook {

inline constexpr int kFirstCase = 1;

// The key that opens case N (2 and on): "Unlock_N".
std::string unlockKey(int caseNumber);
// The one value of that key that opens the case: 1000 + N, but 10010 for case 10.
int32_t openingValue(int caseNumber);
// Case 1 is always open; any other case exactly when its key holds its opening value.
bool isCaseOpen(int caseNumber, int32_t keyValue);

// A key and the value a won case stores under it.
struct UnlockWrite {
    std::string key;
    int32_t value = 0;
};
// What the win of case N stores, where `lastCase` is the last case: the next case's key and its
// opening value; nothing after the last case.
std::optional<UnlockWrite> unlockAfter(int caseNumber, int lastCase);

}  // namespace casebook
