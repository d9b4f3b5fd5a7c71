#include <gtest/gtest.h>

#include "RegionTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateRegion.hpp"
#include "core/Modules/Settings/Settings.hpp"

using dorvane::DateRegion;
using dorvane::Settings;
using platform::Date;
using platform::DateInterval;

namespace {

class DateHelpersTests : public testsupport::RegionTest {
protected:
    void SetUp() override {
        RegionTest::SetUp();
        useRegion("America/New_York", "en_US");
    }
};

// May 2024: Wednesday the 1st, Saturday the 4th, Sunday the 5th, Monday the 6th.
TEST_F(DateHelpersTests, WeeksStartByRegionAndSetting) {
    struct Case {
        const char* locale;
        bool fromMonday;
        int starts[5];  // day of May 2024 (0 = 30 April) on which the week of each day below starts
    };
    const int days[5] = {4, 5, 6, 8, 10};  // Sat, Sun, Mon, Wed, Fri
    const Case cases[] = {
        {"en_US", true, {-1, -1, 6, 6, 6}},  // Sunday-first region, weeks from Monday
        {"en_US", false, {-2, 5, 5, 5, 5}},
        {"de_DE", true, {-1, -1, 6, 6, 6}},  // Monday-first region
        {"de_DE", false, {-2, 5, 5, 5, 5}},
        {"ar_EG", true, {4, 4, 4, 4, 4}},  // Saturday-first: the setting does not apply
        {"ar_EG", false, {4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        useRegion("Europe/Berlin", c.locale);
        Settings::setWeekStartsFromMonday(c.fromMonday);
        for (int i = 0; i < 5; ++i) {
            Date date = local(2024, 5, days[i], 12);
            Date start = dorvane::startOfWeek(date);
            EXPECT_EQ(start, local(2024, 5, c.starts[i])) << c.locale << " " << c.fromMonday << " May " << days[i];
            Date end = dorvane::endOfWeek(date);
            EXPECT_LT(end, local(2024, 5, c.starts[i] + 7));
            EXPECT_GT(end, local(2024, 5, c.starts[i] + 7) - 1);
            EXPECT_TRUE(dorvane::isSameWeek(date, start));
            EXPECT_TRUE(dorvane::isSameWeek(date, end));
            EXPECT_FALSE(dorvane::isSameWeek(date, start - 0.001));
            EXPECT_FALSE(dorvane::isSameWeek(date, local(2024, 5, c.starts[i] + 7)));
        }
    }
}

TEST_F(DateHelpersTests, WeekAcrossTheSpringChangeEndsJustBeforeTheNextWeek) {
    Settings::setWeekStartsFromMonday(true);
    Date sunday = local(2024, 3, 10, 12);  // clocks went forward at 02:00 this day
    EXPECT_EQ(dorvane::startOfWeek(sunday), local(2024, 3, 4));
    EXPECT_EQ(dorvane::endOfWeek(sunday), local(2024, 3, 11) - DateRegion::endOffset);
    EXPECT_DOUBLE_EQ(local(2024, 3, 11) - local(2024, 3, 4), 7 * 86400 - 3600);
}

TEST_F(DateHelpersTests, PeriodsEndJustBeforeTheNextOneStarts) {
    struct Case {
        const char* zone;
        int date[4];  // year, month, day, hour
        int dayStart[3];
        int monthStart[2];
        int nextMonth[2];
    };
    const Case cases[] = {
        {"America/New_York", {2024, 3, 10, 15}, {2024, 3, 10}, {2024, 3}, {2024, 4}},
        {"America/New_York", {2024, 11, 3, 1}, {2024, 11, 3}, {2024, 11}, {2024, 12}},
        {"Europe/Berlin", {2024, 12, 31, 23}, {2024, 12, 31}, {2024, 12}, {2025, 1}},
        {"Europe/Berlin", {2024, 2, 29, 0}, {2024, 2, 29}, {2024, 2}, {2024, 3}},
    };
    for (const Case& c : cases) {
        useRegion(c.zone, "en_US");
        Date date = local(c.date[0], c.date[1], c.date[2], c.date[3]);
        Date dayStart = local(c.dayStart[0], c.dayStart[1], c.dayStart[2]);
        Date nextDay = local(c.dayStart[0], c.dayStart[1], c.dayStart[2] + 1);
        EXPECT_EQ(dorvane::startOfDay(date), dayStart) << c.zone << c.date[1];
        EXPECT_LT(dorvane::endOfDay(date), nextDay);
        EXPECT_GT(dorvane::endOfDay(date) + 1, nextDay);  // so addingDay(1) lands in the next day
        EXPECT_EQ(dorvane::startOfMonth(date), local(c.monthStart[0], c.monthStart[1], 1));
        EXPECT_EQ(dorvane::endOfMonth(date), local(c.nextMonth[0], c.nextMonth[1], 1) - DateRegion::endOffset);
        EXPECT_EQ(dorvane::startOfYear(date), local(c.date[0], 1, 1));
        EXPECT_EQ(dorvane::endOfYear(date), local(c.date[0] + 1, 1, 1) - DateRegion::endOffset);
    }
}

TEST_F(DateHelpersTests, AddingDays) {
    struct Case {
        int from[5];  // y, m, d, h, min
        int days;
        int to[5];
    };
    const Case cases[] = {
        {{2024, 5, 1, 15, 30}, 1, {2024, 5, 2, 0, 0}},    // the start of the next day
        {{2024, 5, 1, 15, 30}, 2, {2024, 5, 3, 15, 30}},  // the clock time kept
        {{2024, 5, 1, 15, 30}, 0, {2024, 5, 1, 15, 30}},
        {{2024, 5, 1, 0, 0}, -1, {2024, 4, 30, 0, 0}},
        {{2024, 5, 1, 15, 30}, -1, {2024, 4, 30, 0, 0}},
        {{2024, 3, 9, 15, 30}, 1, {2024, 3, 10, 0, 0}},    // into the 23-hour day
        {{2024, 3, 9, 15, 30}, 2, {2024, 3, 11, 15, 30}},  // across it
        {{2024, 3, 9, 2, 30}, 3, {2024, 3, 12, 2, 30}},
        {{2024, 11, 3, 23, 0}, -1, {2024, 11, 2, 0, 0}},  // out of the 25-hour day
        {{2024, 11, 1, 8, 0}, 7, {2024, 11, 8, 8, 0}},
    };
    for (const Case& c : cases) {
        Date from = local(c.from[0], c.from[1], c.from[2], c.from[3], c.from[4]);
        EXPECT_EQ(dorvane::addingDay(from, c.days), local(c.to[0], c.to[1], c.to[2], c.to[3], c.to[4]))
            << c.from[1] << "/" << c.from[2] << " " << c.from[3] << "h " << c.days;
    }
}

TEST_F(DateHelpersTests, ClockTimesOfTheDay) {
    Date day = local(2024, 5, 1, 15, 30, 12) + 0.5;
    EXPECT_EQ(dorvane::getTime(day, 7, 5, 9), local(2024, 5, 1, 7, 5, 9));
    EXPECT_EQ(dorvane::fourAM(day), local(2024, 5, 1, 4));
    EXPECT_EQ(dorvane::eightAM(day), local(2024, 5, 1, 8));
    EXPECT_EQ(dorvane::tenAM(day), local(2024, 5, 1, 10));
    EXPECT_EQ(dorvane::twelveAM(day), local(2024, 5, 1, 12));  // midday
    EXPECT_EQ(dorvane::eightPM(day), local(2024, 5, 1, 20));
    // 02:30 is skipped on 2024-03-10 (the next existing time is 03:00); 01:30 occurs twice on 2024-11-03.
    EXPECT_EQ(dorvane::getTime(local(2024, 3, 10, 12), 2, 30, 0), local(2024, 3, 10, 3, 0));
    EXPECT_EQ(dorvane::getTime(local(2024, 11, 3, 12), 1, 30, 0), local(2024, 11, 3, 0, 30) + 3600);
    // A time no calendar knows leaves the date as it was.
    EXPECT_EQ(dorvane::getTime(day, 24, 0, 0), day);
    EXPECT_EQ(dorvane::getTime(day, 10, 61, 0), day);

    EXPECT_EQ(dorvane::hour(day), 15);
    EXPECT_EQ(dorvane::minute(day), 30);
    EXPECT_EQ(dorvane::second(day), 12);
    EXPECT_EQ(dorvane::hour(local(2024, 5, 1)), 0);
}

TEST_F(DateHelpersTests, BedTimeBelongsToTheNightBeforeUntilFourInTheMorning) {
    struct Case {
        int hour, minute;
        double bedTime;  // setting, seconds
        int bedDay;      // of May 2024
        int bedHour, bedMinute;
    };
    const Case cases[] = {
        {3, 0, 82800, 4, 23, 0},   {4, 0, 82800, 4, 23, 0},   {4, 1, 82800, 5, 23, 0},
        {23, 30, 82800, 5, 23, 0}, {12, 0, 81000, 5, 22, 30},
    };
    for (const Case& c : cases) {
        Settings::setDefaultTimeForBed(c.bedTime);
        EXPECT_EQ(dorvane::timeForBed(local(2024, 5, 5, c.hour, c.minute)),
                  local(2024, 5, c.bedDay, c.bedHour, c.bedMinute))
            << c.hour << ":" << c.minute;
    }
}

TEST_F(DateHelpersTests, MonthAndYearLengthsFollowLeapYears) {
    struct Case {
        int year, month, days;
    };
    for (const Case& c : {Case{2000, 2, 29},
                          {2024, 2, 29},
                          {1900, 2, 28},
                          {2023, 2, 28},
                          {2100, 2, 28},
                          {2024, 1, 31},
                          {2024, 4, 30},
                          {2024, 12, 31},
                          {2024, 9, 30}}) {
        EXPECT_EQ(dorvane::daysOfMonth(local(c.year, c.month, 15)), c.days) << c.year << "-" << c.month;
        EXPECT_EQ(dorvane::dateIntervalsByDayOfThisMonth(local(c.year, c.month, 15), true).size(), c.days);
    }
    for (auto [year, days] : {std::pair{2000, 366}, {2024, 366}, {1900, 365}, {2023, 365}, {2100, 365}}) {
        EXPECT_EQ(dorvane::daysOfYear(local(year, 6, 1)), days) << year;
    }
    EXPECT_EQ(dorvane::daysOfWeek(local(2024, 6, 1)), 7);
}

TEST_F(DateHelpersTests, DayComparisons) {
    Date lateFirst = local(2024, 5, 1, 23, 59);
    Date earlyFirst = local(2024, 5, 1, 0, 1);
    EXPECT_TRUE(dorvane::isSameDay(lateFirst, earlyFirst));
    EXPECT_FALSE(dorvane::isAfterDay(lateFirst, earlyFirst));
    EXPECT_TRUE(dorvane::isAfterDay(earlyFirst, local(2024, 4, 30, 23, 59)));
    EXPECT_FALSE(dorvane::isAfterDay(local(2024, 4, 30, 23, 59), earlyFirst));
    EXPECT_FALSE(dorvane::isSameDay(earlyFirst, local(2024, 4, 30, 23, 59)));
    EXPECT_TRUE(dorvane::isSameMonth(earlyFirst, local(2024, 5, 31, 23)));
    EXPECT_FALSE(dorvane::isSameMonth(earlyFirst, local(2023, 5, 1, 12)));
    // In Tokyo the two instants fall on 1 and 2 May.
    useRegion("Asia/Tokyo", "en_US");
    EXPECT_FALSE(dorvane::isSameDay(lateFirst, earlyFirst));
}

TEST_F(DateHelpersTests, TodayAndYesterdayFollowTheClock) {
    clock->set(local(2024, 3, 10, 0, 30));
    EXPECT_TRUE(dorvane::isTodayInCurrentRegion(local(2024, 3, 10, 23, 59)));
    EXPECT_FALSE(dorvane::isTodayInCurrentRegion(local(2024, 3, 9, 23, 59)));
    EXPECT_TRUE(dorvane::isYesterdayInCurrentRegion(local(2024, 3, 9, 23, 59)));
    EXPECT_TRUE(dorvane::isYesterdayInCurrentRegion(local(2024, 3, 9)));
    EXPECT_FALSE(dorvane::isYesterdayInCurrentRegion(local(2024, 3, 8, 23, 59)));
    clock->advance(86400);
    EXPECT_TRUE(dorvane::isYesterdayInCurrentRegion(local(2024, 3, 10, 1)));
}

TEST_F(DateHelpersTests, IntervalListsStopAtNowUnlessTheFutureIsAsked) {
    Settings::setWeekStartsFromMonday(true);
    clock->set(local(2024, 5, 8, 10, 15));  // a Wednesday
    Date now = platform::Date::now();

    auto hours = dorvane::dateIntervalsByHourOfThisDay(now, false);
    ASSERT_EQ(hours.size(), 11u);
    EXPECT_EQ(hours.back(), DateInterval(local(2024, 5, 8, 10), 3600.0));
    EXPECT_EQ(dorvane::dateIntervalsByHourOfThisDay(now, true).size(), 24u);

    auto week = dorvane::dateIntervalsByDayOfThisWeek(now, false);
    ASSERT_EQ(week.size(), 3u);
    EXPECT_EQ(week.front(), DateInterval(local(2024, 5, 6), local(2024, 5, 7) - DateRegion::endOffset));
    EXPECT_EQ(week.back().start(), local(2024, 5, 8));
    EXPECT_EQ(dorvane::dateIntervalsByDayOfThisWeek(now, true).size(), 7u);

    EXPECT_EQ(dorvane::dateIntervalsByDayOfThisMonth(now, false).size(), 8u);
    auto year = dorvane::dateIntervalsByDayOfThisYear(now, true);
    ASSERT_EQ(year.size(), 366u);
    EXPECT_EQ(year.front().start(), local(2024, 1, 1));
    EXPECT_EQ(year.back().end(), local(2025, 1, 1) - DateRegion::endOffset);
    EXPECT_EQ(dorvane::dateIntervalsByDayOfThisYear(now, false).size(), 31u + 29 + 31 + 30 + 8);
    // The 23-hour day of the spring change still gets 24 hours of 3600 s.
    auto springHours = dorvane::dateIntervalsByHourOfThisDay(local(2024, 3, 10, 12), true);
    EXPECT_EQ(springHours.back().start(), local(2024, 3, 10) + 23 * 3600);
}

TEST_F(DateHelpersTests, DefaultRegionFollowsTheCurrentZoneUntilReplaced) {
    Date date = local(2024, 5, 1, 22);  // 02:00 UTC on 2 May
    EXPECT_EQ(dorvane::startOfDay(date), local(2024, 5, 1));
    EXPECT_EQ(DateRegion::defaultRegion().timeZone().identifier(), "America/New_York");
    useRegion("Europe/Berlin", "de_DE");
    EXPECT_EQ(dorvane::startOfDay(date), local(2024, 5, 2));
    DateRegion::setDefaultRegion(
        DateRegion(platform::Calendar::autoupdatingCurrent(), platform::TimeZone("UTC"), platform::Locale("en_GB")));
    EXPECT_EQ(DateRegion::defaultRegion().timeZone().identifier(), "UTC");
    EXPECT_EQ(dorvane::startOfDay(date),
              platform::Calendar(platform::TimeZone("UTC"), platform::Locale("en_GB")).startOfDay(date));
    DateRegion::modifyDefaultRegion(
        [](DateRegion& region) { region.calendar().setTimeZone(platform::TimeZone("Asia/Tokyo")); });
    EXPECT_EQ(dorvane::hour(date), 11);
}

}  // namespace
