// The names the Android bridge hands to JNI: modified UTF-8, or nothing for bytes that are not
// UTF-8.

#include "engine/platform/android/modified_utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/engine_fixture.hpp"

namespace {

// Compares toModifiedUtf8 with a table of inputs and expected bytes. A row without an expected
// value means the input must be refused, which differs from the empty string that an empty input
// gives.
struct NameCase {
    const char* what;
    std::string utf8;
    std::optional<std::string> modified;
};

class ModifiedUtf8 : public testing::TestWithParam<NameCase> {};

TEST_P(ModifiedUtf8, IsWhatJniTakes) {
    // Comparing optionals checks both that there is a result and what its bytes are.
    EXPECT_EQ(eng::android::toModifiedUtf8(GetParam().utf8), GetParam().modified);
}

// For U+1D49C, subtracting 10000 leaves D49C; its upper bits, 35, give D835 and its lower ten,
// 09C, give DC9C. The Nul row passes the length 9 because a plain literal would end at the zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Names, ModifiedUtf8,
    testing::Values(
        NameCase{"Ascii", "org/casebook/app/AppActivity", "org/casebook/app/AppActivity"},
        NameCase{"Empty", "", ""},
        NameCase{"TwoAndThreeBytes", "caf\xc3\xa9/\xe2\x98\x83", "caf\xc3\xa9/\xe2\x98\x83"},
        NameCase{"HighestOfTheBmp", "\xef\xbf\xbf", "\xef\xbf\xbf"},
        NameCase{"Nul", std::string("App\0Other", 9), "App\xc0\x80Other"},
        // U+1D49C: the surrogates D835 and DC9C, three bytes each.
        NameCase{"BeyondTheBmp", "Named\xf0\x9d\x92\x9c", "Named\xed\xa0\xb5\xed\xb2\x9c"},
        NameCase{"LowestBeyondTheBmp", "\xf0\x90\x80\x80", "\xed\xa0\x80\xed\xb0\x80"},
        NameCase{"Highest", "\xf4\x8f\xbf\xbf", "\xed\xaf\xbf\xed\xbf\xbf"},
        NameCase{"CutShort", "App\xc3", std::nullopt},
        NameCase{"StrayContinuation", "A\x80pp", std::nullopt},
        NameCase{"Overlong", "\xc0\xaf", std::nullopt},
        NameCase{"OverlongNul", "\xc0\x80", std::nullopt},
        NameCase{"EncodedSurrogate", "\xed\xa0\xb5\xed\xb2\x9c", std::nullopt},
        NameCase{"PastTheLast", "\xf4\x90\x80\x80", std::nullopt},
        NameCase{"FiveBytes", "\xf8\x88\x80\x80\x80", std::nullopt}),
    enginetest::ByWhat());

}  // namespace
