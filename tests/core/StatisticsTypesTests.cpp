/*
 * Checks the statistics date-range type and statistics data points. The fixture sets the New York
 * time zone and a US locale before each test. Ranges must round-trip through their raw strings,
 * reject other spellings and hash consistently. Each range's interval around a date is compared
 * with local calendar boundaries, with the week-start setting switched per case. Data points must
 * expose an interval only when their payload is one.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "RegionTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/StatisticsDateRange.hpp"
#include "core/Statistics/StatisticsTypes.hpp"

using dorvane::Settings;
using dorvane::StatisticsDataPoint;
using dorvane::StatisticsDateRange;
using platform::Date;
using platform::DateInterval;

namespace {

class StatisticsTypesTests : public testsupport::RegionTest {
protected:
    // Runs the base fixture setup first, then pins the region, so local() builds dates in New York
    // time; the March day cases depend on that zone's clock change.
    void SetUp() override {
        RegionTest::SetUp();
        useRegion("America/New_York", "en_US");
    }
};

TEST_F(StatisticsTypesTests, RangesByTheirRawValues) {
    for (StatisticsDateRange range :
         {StatisticsDateRange::day, StatisticsDateRange::week, StatisticsDateRange::month, StatisticsDateRange::year})
        EXPECT_EQ(StatisticsDateRange::fromRawValue(range.rawValue()), range);
    EXPECT_EQ(StatisticsDateRange::fromRawValue("year"), StatisticsDateRange::year);
    // Matching is exact: a capital letter, a plural, a leading space, upper case and the empty
    // string all give no range.
    for (const char* text : {"Day", "", "days", " week", "YEAR"})
        EXPECT_EQ(StatisticsDateRange::fromRawValue(text), std::nullopt) << text;
    // The duplicate week collapses, so two elements prove that equal ranges hash and compare
    // equal.
    std::unordered_set<StatisticsDateRange> seen = {StatisticsDateRange::week, StatisticsDateRange::week,
                                                    StatisticsDateRange::year};
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.contains(StatisticsDateRange::year));
}

TEST_F(StatisticsTypesTests, TheIntervalOfARangeAroundADate) {
    const double end = -0.001;  // a period ends one millisecond before the next one starts
    struct Case {
        StatisticsDateRange range;
        Date date;
        bool weekStartsFromMonday;
        DateInterval interval;
    };
    const Case cases[] = {
        {StatisticsDateRange::day, local(2024, 3, 10, 0, 0), true, {local(2024, 3, 10), local(2024, 3, 11) + end}},
        // Any moment of the day gives the same day, also the 23-hour day clocks spring forward.
        {StatisticsDateRange::day,
         local(2024, 3, 10, 23, 59, 59),
         true,
         {local(2024, 3, 10), local(2024, 3, 11) + end}},
        // A Sunday ends a week that starts on Monday, and starts one that starts on Sunday.
        {StatisticsDateRange::week, local(2024, 3, 10, 12), true, {local(2024, 3, 4), local(2024, 3, 11) + end}},
        {StatisticsDateRange::week, local(2024, 3, 10, 12), false, {local(2024, 3, 10), local(2024, 3, 17) + end}},
        {StatisticsDateRange::month, local(2024, 2, 29, 18), true, {local(2024, 2, 1), local(2024, 3, 1) + end}},
        {StatisticsDateRange::year, local(2024, 12, 31, 23, 30), false, {local(2024, 1, 1), local(2025, 1, 1) + end}},
    };
    // The week-start setting is global, so it is set again for every case; only the week cases
    // depend on it.
    for (const Case& c : cases) {
        Settings::setWeekStartsFromMonday(c.weekStartsFromMonday);
        EXPECT_EQ(c.range.interval(c.date), c.interval) << c.range.rawValue() << " " << c.date.description();
    }
}

TEST_F(StatisticsTypesTests, APointCarriesAnIntervalOnlyWhenItHoldsOne) {
    const DateInterval span(local(2024, 3, 4, 13), local(2024, 3, 4, 15));
    // A DateInterval payload comes back from dateInterval(). A nullopt payload gives no value, no
    // data and no interval. A string payload has data but still no interval.
    const StatisticsDataPoint withSpan(local(2024, 3, 4), 7200, span);
    EXPECT_EQ(withSpan.dateInterval(), span);
    EXPECT_EQ(withSpan.value(), 7200);
    const StatisticsDataPoint empty(local(2024, 3, 5), std::nullopt);
    EXPECT_EQ(empty.value(), std::nullopt);
    EXPECT_FALSE(empty.data().has_value());
    EXPECT_EQ(empty.dateInterval(), std::nullopt);
    const StatisticsDataPoint other(local(2024, 3, 6), 1, std::string("note"));
    EXPECT_EQ(other.dateInterval(), std::nullopt);
    EXPECT_TRUE(other.data().has_value());
}

}  // namespace
