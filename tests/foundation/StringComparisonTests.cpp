#include <gtest/gtest.h>

#include "platform/foundation/StringComparison.hpp"

using platform::stringEqual;
using platform::stringLess;

TEST(StringComparisonTests, OrdersByCodePointsNotByLocale) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"Alpha", "Zeta", true}, {"Zeta", "Alpha", false}, {"Beta", "beta", true},
        {"Zeta", "alpha", true}, {"", "a", true},          {"a", "", false},
        {"ab", "abc", true},     {"a", "a", false},        {"z", "é", true},  // U+00E9 after every ASCII letter
        {"😀", "中", false},  // U+1F600 after U+4E2D, although its UTF-16 form would sort first
    };
    for (const auto& c : cases) EXPECT_EQ(stringLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(StringComparisonTests, CanonicallyEquivalentTextsAreEqual) {
    const char* composed = "caf\xC3\xA9";     // é as U+00E9
    const char* decomposed = "cafe\xCC\x81";  // e + U+0301
    EXPECT_TRUE(stringEqual(composed, decomposed));
    EXPECT_FALSE(stringLess(composed, decomposed));
    EXPECT_FALSE(stringLess(decomposed, composed));
    // Unnormalised, the combining accent (U+0301) would put the decomposed form before "cafe中".
    EXPECT_TRUE(stringLess("cafe\xE4\xB8\xAD", decomposed));
    EXPECT_FALSE(stringEqual("cafe", decomposed));
}
