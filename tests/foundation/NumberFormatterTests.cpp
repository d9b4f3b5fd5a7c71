#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/NumberFormatter.hpp"

using platform::Locale;
using platform::NumberFormatter;

TEST(NumberFormatterTests, FractionDigitsAreBoundedWithoutTrailingZeros) {
    struct Case {
        const char* locale;
        NumberFormatter::Style style;
        int minimum;
        int maximum;
        double number;
        const char* text;
    };
    using Style = NumberFormatter::Style;
    const Case cases[] = {
        {"en_US", Style::none, 0, 2, 1.5, "1.5"},
        {"en_US", Style::none, 0, 2, 2.0, "2"},
        {"en_US", Style::none, 0, 2, 1.256, "1.26"},
        {"en_US", Style::none, 0, 2, 0.125, "0.12"},  // half to even
        {"en_US", Style::none, 0, 2, -0.5, "-0.5"},
        {"en_US", Style::none, 0, 0, 2.5, "2"},
        {"en_US", Style::none, 2, 2, 3.0, "3.00"},
        {"en_US", Style::none, 0, 2, 1234567.891, "1234567.89"},
        {"en_US", Style::decimal, 0, 3, 1234567.891, "1,234,567.891"},
        {"de_DE", Style::none, 0, 2, 1.5, "1,5"},
        {"de_DE", Style::decimal, 0, 3, 1234.5, "1.234,5"},
    };
    for (const Case& c : cases) {
        NumberFormatter formatter;
        formatter.setNumberStyle(c.style);
        formatter.setLocale(Locale(c.locale));
        formatter.setMaximumFractionDigits(c.maximum);
        formatter.setMinimumFractionDigits(c.minimum);
        EXPECT_EQ(formatter.string(c.number), c.text) << c.locale << " " << c.number;
    }
}

TEST(NumberFormatterTests, DigitBoundsPushEachOther) {
    NumberFormatter formatter;
    formatter.setMinimumFractionDigits(4);
    EXPECT_EQ(formatter.maximumFractionDigits(), 4);
    formatter.setMaximumFractionDigits(1);
    EXPECT_EQ(formatter.minimumFractionDigits(), 1);
    formatter.setMaximumFractionDigits(-3);
    EXPECT_EQ(formatter.maximumFractionDigits(), 0);
}

TEST(NumberFormatterTests, FollowsTheCurrentLocaleAndWritesSpecialValues) {
    Locale::setCurrent(Locale("de_DE"));
    NumberFormatter formatter;
    formatter.setMaximumFractionDigits(2);
    EXPECT_EQ(formatter.string(0.25), "0,25");
    Locale::setCurrent(Locale("en_US"));
    EXPECT_EQ(formatter.string(0.25), "0.25");
    EXPECT_EQ(formatter.string(std::nan("")), "NaN");
    EXPECT_EQ(formatter.string(-std::numeric_limits<double>::infinity()), "-∞");
    Locale::setCurrent(std::nullopt);
}
