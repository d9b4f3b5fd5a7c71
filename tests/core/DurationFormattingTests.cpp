/*
 * Checks the duration, timer, file size, count and clock-time text helpers against tables of
 * inputs and expected outputs, with each input streamed into the failure message. The integer-part
 * helpers feed the duration and timer texts, so their truncating and saturating rules show up
 * again in those tables. The region fixture's tests switch time zone and locale with useRegion,
 * set the fixture clock and flip the global 24-hour setting between expectations, so the order of
 * calls inside them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "RegionTestSupport.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "core/Modules/Settings/Settings.hpp"

using dorvane::Settings;

namespace {

// Non-finite and extreme inputs shared by the tables; the int64 limits are what out-of-range
// durations clamp to.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

TEST(DurationFormattingTests, IntegerPartsOfADuration) {
    struct Case {
        double value;
        std::int64_t intValue, days, hours, minutes, seconds, roundToMinutes, roundToHours;
    };
    // Parts come from the value truncated toward zero. For example, 3725 gives 1 h, 2 min and 5 s,
    // 62 whole minutes and 1 whole hour, and 90000 counts its full day in days, leaving an hour
    // part of 1. Negative input keeps its sign in every part, NaN and infinities give zero, and
    // 1e19 clamps to int64Max. That makes its seconds 7 (int64Max % 60), while the minimum gives
    // -8.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {59.9, 59, 0, 0, 0, 59, 0, 0},
        {119, 119, 0, 0, 1, 59, 1, 0},
        {3725, 3725, 0, 1, 2, 5, 62, 1},
        {90000, 90000, 1, 1, 0, 0, 1500, 25},
        {-3725.7, -3725, 0, -1, -2, -5, -62, -1},
        {nan, 0, 0, 0, 0, 0, 0, 0},
        {infinity, 0, 0, 0, 0, 0, 0, 0},
        {-infinity, 0, 0, 0, 0, 0, 0, 0},
        {1e19, int64Max, int64Max / 86400, 15, 30, 7, int64Max / 60, int64Max / 3600},
        {-1e19, int64Min, int64Min / 86400, -15, -30, -8, int64Min / 60, int64Min / 3600},
        {-9223372036854775808.0, int64Min, int64Min / 86400, -15, -30, -8, int64Min / 60, int64Min / 3600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dorvane::intValue(c.value), c.intValue) << c.value;
        EXPECT_EQ(dorvane::days(c.value), c.days) << c.value;
        EXPECT_EQ(dorvane::hours(c.value), c.hours) << c.value;
        EXPECT_EQ(dorvane::minutes(c.value), c.minutes) << c.value;
        EXPECT_EQ(dorvane::seconds(c.value), c.seconds) << c.value;
        // roundToMinutes(119) is 1, so these helpers drop the remainder.
        EXPECT_EQ(dorvane::roundToMinutes(c.value), c.roundToMinutes) << c.value;
        EXPECT_EQ(dorvane::roundToHours(c.value), c.roundToHours) << c.value;
    }
    // Conversions into seconds: 1.5 h is 5400 and 25 min is 1500.
    EXPECT_EQ(dorvane::durationFromHours(1.5), 5400);
    EXPECT_EQ(dorvane::durationFromMinutes(25), 1500);
}

TEST(DurationFormattingTests, DurationTexts) {
    struct Case {
        double value;
        bool alwaysShowSecond;
        std::optional<std::string> fallback;
        const char* text;
    };
    // Hours are totals, not wrapped at 24, so 86400 gives 24h. Hours and minutes show only when
    // above zero. Seconds show for positive values under a minute, or whenever alwaysShowSecond is
    // set, so 7230 gives 2h or 2h30s. A value whose whole seconds are zero or negative, including
    // 0.4 and NaN, gives the fallback if one is passed and alwaysShowSecond is off, and 0s
    // otherwise.
    const Case cases[] = {
        {0, false, std::nullopt, "0s"},
        {0, false, "--", "--"},
        {0, true, "--", "0s"},
        {0.4, false, "--", "--"},
        {59, false, std::nullopt, "59s"},
        {60, false, std::nullopt, "1m"},
        {60, true, std::nullopt, "1m0s"},
        {61, false, std::nullopt, "1m"},
        {3600, false, std::nullopt, "1h"},
        {3660, false, std::nullopt, "1h1m"},
        {3661, false, std::nullopt, "1h1m"},
        {3661, true, std::nullopt, "1h1m1s"},
        {7230, false, std::nullopt, "2h"},
        {7230, true, std::nullopt, "2h30s"},
        {86400, false, std::nullopt, "24h"},
        {90000, false, std::nullopt, "25h"},
        {-30, false, std::nullopt, "0s"},
        {-30, false, "--", "--"},
        {-30, true, std::nullopt, "-30s"},
        {-3700, true, std::nullopt, "-40s"},  // negative parts never reach the minutes
        {nan, false, std::nullopt, "0s"},
        {nan, false, "--", "--"},
        {infinity, false, "--", "--"},
        {-infinity, false, std::nullopt, "0s"},
        {infinity, true, std::nullopt, "0s"},
        {1e19, false, std::nullopt, "2562047788015215h30m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dorvane::getTimeIntervalString(c.value, false, c.alwaysShowSecond, c.fallback), c.text)
            << c.value << " " << c.alwaysShowSecond;
    }
}

TEST(DurationFormattingTests, LocalizedUnitsComeFromTheStringsTable) {
    // English keeps the short units; a key missing from the table would show as the key.
    EXPECT_EQ(dorvane::getTimeIntervalString(3661, true, true, std::nullopt), "1h1m1s");
    EXPECT_EQ(dorvane::getTimeIntervalString(0, true, false, std::nullopt), "0s");
}

TEST(DurationFormattingTests, TimerTexts) {
    struct Case {
        double value;
        const char* text;
    };
    // Under an hour the text is zero-padded minutes and seconds. From an hour on, unpadded total
    // hours lead, so 90000 gives 25:00:00. Non-finite input reads as zero, and 1e19 clamps to the
    // same parts as in the integer table.
    const Case cases[] = {
        {0, "00:00"},
        {65, "01:05"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3725, "1:02:05"},
        {90000, "25:00:00"},
        {359999, "99:59:59"},
        {nan, "00:00"},
        {infinity, "00:00"},
        {-infinity, "00:00"},
        {-65, "-1:-5"},  // negative parts, as the rule gives them
        {1e19, "2562047788015215:30:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(dorvane::getTimerString(c.value), c.text) << c.value;
}

TEST(DurationFormattingTests, FileSizes) {
    struct Case {
        double value;
        const char* text;
    };
    // The size is divided by 1024 while it is strictly greater than 1024, stepping from bytes up
    // to YB, and then printed with two decimals. For example, 1536 gives 1.50 KB, and 1024 to the
    // eighth stops at 1024 in ZB. Infinity always passes the test and runs to the last unit, while
    // minus infinity, NaN and negatives never pass it and stay in bytes.
    const double k = 1024;
    const Case cases[] = {
        {0, "0.00 bytes"},
        {512, "512.00 bytes"},
        {1024, "1024.00 bytes"},  // exactly 1024 stays in the lower unit
        {1536, "1.50 KB"},
        {k * k + 1, "1.00 MB"},
        {std::pow(k, 3) * 3.25, "3.25 GB"},
        {std::pow(k, 8), "1024.00 ZB"},
        {std::pow(k, 9), "1024.00 YB"},
        {std::pow(k, 10), "1048576.00 YB"},  // past the last unit: stays in YB
        {infinity, " inf YB"},               // "%4.2f" pads to four characters
        {-infinity, "-inf bytes"},
        {nan, " nan bytes"},
        {-2048, "-2048.00 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(dorvane::fileSizeString(c.value), c.text) << c.value;
}

TEST(DurationFormattingTests, CountsAndHours) {
    struct Count {
        std::int64_t n;
        const char* text;
    };
    // Only counts of two or more take the plural; zero and negatives read as singular.
    for (const Count& c : {Count{-3, "-3 time"}, {0, "0 time"}, {1, "1 time"}, {2, "2 times"}, {25, "25 times"}}) {
        EXPECT_EQ(dorvane::getTimesString(c.n), c.text) << c.n;
    }
    struct Hour {
        std::int64_t hour, twelve;
        bool am;
    };
    // Hour 0 shows as 12 and is AM, hour 12 shows as 12 and is PM, and later hours drop by 12.
    for (const Hour& h :
         {Hour{0, 12, true}, {1, 1, true}, {11, 11, true}, {12, 12, false}, {13, 1, false}, {23, 11, false}}) {
        EXPECT_EQ(dorvane::using12HourFormat(h.hour), h.twelve) << h.hour;
        EXPECT_EQ(dorvane::hourIsAM(h.hour), h.am) << h.hour;
    }
}

class DurationFormattingRegionTests : public testsupport::RegionTest {};

TEST_F(DurationFormattingRegionTests, NumbersWithoutTrailingZeros) {
    // Rounds to the given decimals, then strips trailing zeros and a bare point, using the
    // locale's separator. For example, 1.256 at two places is 1.26, and 12345.678 gets no
    // grouping.
    useRegion("UTC", "en_US");
    EXPECT_EQ(dorvane::removeZerosFromEnd(1.5, 2), "1.5");
    EXPECT_EQ(dorvane::removeZerosFromEnd(2.0, 2), "2");
    EXPECT_EQ(dorvane::removeZerosFromEnd(1.256, 2), "1.26");
    EXPECT_EQ(dorvane::removeZerosFromEnd(1.256, 0), "1");
    EXPECT_EQ(dorvane::removeZerosFromEnd(12345.678, 1), "12345.7");
    useRegion("UTC", "de_DE");
    EXPECT_EQ(dorvane::removeZerosFromEnd(1.5, 2), "1,5");
}

TEST_F(DurationFormattingRegionTests, TimesOfDayAsClockTexts) {
    useRegion("America/New_York", "en_US");
    // The fixture clock fixes today, so 7.5 hours means 07:30 on that day in New York.
    clock->set(local(2024, 3, 9, 15));
    EXPECT_EQ(dorvane::dateTime(3600 * 7.5), local(2024, 3, 9, 7, 30));
    Settings::setUsing24HoursFormat(true);
    // The input is seconds after midnight, so 82800 is 23:00; the 24-hour form pads the hour to
    // two digits.
    EXPECT_EQ(dorvane::getDateTimeString(82800), "23:00");
    EXPECT_EQ(dorvane::getDateTimeString(0), "00:00");
    Settings::setUsing24HoursFormat(false);
    // The 12-hour form leaves the hour unpadded and puts AM or PM right after the minutes.
    EXPECT_EQ(dorvane::getDateTimeString(82800), "11:00PM");
    EXPECT_EQ(dorvane::getDateTimeString(5 * 3600 + 59 * 60), "5:59AM");
    EXPECT_EQ(dorvane::getDateTimeString(6 * 3600), "6:00AM");
    // Whole days wrap, either way.
    Settings::setUsing24HoursFormat(true);
    // 90000 is a day plus an hour and -3600 an hour before midnight; both fold into a single day.
    EXPECT_EQ(dorvane::getDateTimeString(90000), "01:00");
    EXPECT_EQ(dorvane::getDateTimeString(-3600), "23:00");
    EXPECT_EQ(dorvane::getDateTimeString(86399), "23:59");
}

// The value is a clock time, not a moment of today: on the days the clocks change it
// still reads as the same hour.
TEST_F(DurationFormattingRegionTests, ClockTimesKeepTheirHourOnDaylightSavingDays) {
    // The spring and autumn change days of 2024 in Berlin, plus an ordinary June day; each must
    // give the same clock texts.
    useRegion("Europe/Berlin", "en_US");
    struct Case {
        int month, day;
    } days[] = {{3, 31}, {10, 27}, {6, 1}};
    for (const Case& c : days) {
        SCOPED_TRACE(c.month);
        clock->set(local(2024, c.month, c.day, 15));
        Settings::setUsing24HoursFormat(true);
        EXPECT_EQ(dorvane::getDateTimeString(25200), "07:00");
        EXPECT_EQ(dorvane::getDateTimeString(9000), "02:30");  // a clock time the spring day skips
        EXPECT_EQ(dorvane::getDateTimeString(82800 + 59 * 60), "23:59");
        Settings::setUsing24HoursFormat(false);
        EXPECT_EQ(dorvane::getDateTimeString(25200), "7:00AM");
        EXPECT_EQ(dorvane::getDateTimeString(82800), "11:00PM");
        EXPECT_EQ(dorvane::getDateTimeString(3 * 3600), "3:00AM");
    }
    // The spring day in New York too, where the change comes at 02:00 as well.
    useRegion("America/New_York", "en_US");
    clock->set(local(2024, 3, 10, 15));
    Settings::setUsing24HoursFormat(true);
    EXPECT_EQ(dorvane::getDateTimeString(82800), "23:00");
    // 7200 names 02:00 itself, the moment the spring day jumps past, and still reads as 02:00.
    EXPECT_EQ(dorvane::getDateTimeString(7200), "02:00");
}

}  // namespace
