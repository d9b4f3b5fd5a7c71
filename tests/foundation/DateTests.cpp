/*
 * Checks Date's UTC description, the closed bounds of DateInterval, and the virtual clock behind
 * Date::now().
 */
#include <gtest/gtest.h>

#include "platform/foundation/Date.hpp"
#include "support/TestSupport.hpp"

using platform::Date;
using platform::DateInterval;

TEST(DateTests, DescriptionIsUtcWithSeconds) {
    EXPECT_EQ(testsupport::referenceDate().description(), "2024-05-01 08:30:00 +0000");
    EXPECT_EQ(Date(0).description(), "2001-01-01 00:00:00 +0000");
    // Date counts seconds from 2001-01-01 00:00 UTC, so -0.5 lies in the last second of 2000 and
    // the description rounds down to it.
    EXPECT_EQ(Date(-0.5).description(), "2000-12-31 23:59:59 +0000");
}

TEST(DateTests, IntervalIsClosedAndRefusesReversedBounds) {
    DateInterval interval(Date(10), Date(20));
    EXPECT_TRUE(interval.contains(Date(10)));
    EXPECT_TRUE(interval.contains(Date(20)));
    EXPECT_FALSE(interval.contains(Date(20.001)));
    EXPECT_DOUBLE_EQ(interval.duration(), 10);
    EXPECT_NO_THROW(DateInterval(Date(5), Date(5)));
    EXPECT_THROW(DateInterval(Date(5), Date(4)), std::invalid_argument);
}

TEST(DateTests, VirtualClockDrivesNow) {
    auto clock = platform::Clock::useVirtual(Date(100));
    EXPECT_EQ(Date::now(), Date(100));
    clock->advance(2.5);
    EXPECT_EQ(Date::now(), Date(102.5));
    // useReal switches Date::now() back to the system clock.
    platform::Clock::useReal();
    EXPECT_GT(Date::now(), Date(700000000));  // after 2023
}
