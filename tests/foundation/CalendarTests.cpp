/*
 * Tests Calendar arithmetic and queries in named time zones and locales. The focus is on
 * daylight-saving gaps and repeats, Sunday-based weekday numbers, locale week starts, Gregorian
 * leap years and dates that cannot be represented. The helpers build a Calendar from a zone name
 * and a locale name, and turn clock fields into a Date through dateFrom, so expected instants can
 * be written as local or UTC clock times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "support/TestSupport.hpp"

using platform::Calendar;
using platform::Date;
using platform::Locale;
using platform::TimeZone;
using Component = Calendar::Component;
using Matching = Calendar::MatchingPolicy;
using Repeated = Calendar::RepeatedTimePolicy;

namespace {

Calendar in(const char* zone, const char* locale = "en_US") {
    return Calendar(TimeZone(zone), Locale(locale));
}

// When dateFrom gives no date, EXPECT_TRUE marks the test failed, and Date() is still returned so
// the caller's comparisons keep running.
Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    Calendar::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    auto date = calendar.dateFrom(c);
    EXPECT_TRUE(date);
    return date.value_or(Date());
}

Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return at(in("UTC"), year, month, day, hour, minute, second);
}

class CalendarTests : public testsupport::PlatformTest {};

}  // namespace

TEST_F(CalendarTests, ComponentsUseSundayAsWeekdayOne) {
    Calendar berlin = in("Europe/Berlin", "de_DE");
    auto c = berlin.components(testsupport::referenceDate());  // 2024-05-01 08:30 UTC, a Wednesday
    // Berlin is at UTC+2 on this day, so 08:30 UTC reads as 10:30. Wednesday is weekday 4 when
    // Sunday counts as 1.
    EXPECT_EQ(c, (Calendar::DateComponents{1, 2024, 5, 1, 4, 10, 30, 0, 0}));
    EXPECT_EQ(berlin.component(Component::weekday, utc(2024, 5, 5, 12)), 1);   // Sunday
    EXPECT_EQ(berlin.component(Component::weekday, utc(2024, 5, 11, 12)), 7);  // Saturday
    EXPECT_EQ(utc(2024, 5, 1, 8, 30), testsupport::referenceDate());
}

TEST_F(CalendarTests, AddingDaysKeepsTheClockTimeAcrossDaylightSaving) {
    struct Case {
        const char* zone;
        int fromDay[3];
        int days;
        int toDay[3];
        double elapsedHours;
    };
    // New York springs forward on 2024-03-10 and falls back on 2024-11-03; Berlin on
    // 2024-03-31 and 2024-10-27.
    const Case cases[] = {
        {"America/New_York", {2024, 3, 9}, 1, {2024, 3, 10}, 23},
        {"America/New_York", {2024, 11, 2}, 1, {2024, 11, 3}, 25},
        {"America/New_York", {2024, 3, 12}, -3, {2024, 3, 9}, -71},
        {"Europe/Berlin", {2024, 3, 30}, 1, {2024, 3, 31}, 23},
        {"Europe/Berlin", {2024, 10, 20}, 14, {2024, 11, 3}, 14 * 24 + 1},
    };
    // Each case starts at 15:30 local time and adds whole days; the result must keep 15:30. The
    // elapsed time shrinks by an hour or grows by one when a switch lies between. Example: three
    // days back across the spring switch are 72 - 1 = 71 hours.
    for (const Case& c : cases) {
        Calendar calendar = in(c.zone);
        Date from = at(calendar, c.fromDay[0], c.fromDay[1], c.fromDay[2], 15, 30);
        auto to = calendar.dateByAdding(Component::day, c.days, from);
        ASSERT_TRUE(to) << c.zone;
        EXPECT_EQ(*to, at(calendar, c.toDay[0], c.toDay[1], c.toDay[2], 15, 30)) << c.zone << " " << c.days;
        EXPECT_DOUBLE_EQ(*to - from, c.elapsedHours * 3600) << c.zone << " " << c.days;
    }
    // Months keep the clock time too, and what lies below a millisecond is kept.
    Calendar newYork = in("America/New_York");
    // 0.0004 seconds lies below a millisecond, and adding a month must carry it through unchanged.
    Date february = at(newYork, 2024, 2, 15, 10) + 0.0004;
    EXPECT_EQ(newYork.dateByAdding(Component::month, 1, february), at(newYork, 2024, 3, 15, 10) + 0.0004);
}

TEST_F(CalendarTests, AddingDaysOntoASkippedTimeMovesForwardByTheGap) {
    Calendar newYork = in("America/New_York");
    // 02:30 does not exist on 2024-03-10; read with the offset before the gap it is 03:30 EDT.
    auto moved = newYork.dateByAdding(Component::day, 1, at(newYork, 2024, 3, 9, 2, 30));
    // 02:30 at UTC-5 is 07:30 UTC, which reads as 03:30 at the UTC-4 offset in force after the
    // gap.
    EXPECT_EQ(moved, utc(2024, 3, 10, 7, 30));
}

TEST_F(CalendarTests, SettingASkippedOrRepeatedClockTimeFollowsThePolicies) {
    Calendar newYork = in("America/New_York");
    Date spring = at(newYork, 2024, 3, 10, 12);
    // For the missing 02:30, nextTime jumps to 03:00, the first instant after the gap. The two
    // preserving policies keep the :30 and move the hour forward or back. strict gives no date.
    const std::pair<Matching, std::optional<Date>> skipped[] = {
        {Matching::nextTime, utc(2024, 3, 10, 7, 0)},                                  // 03:00 EDT
        {Matching::nextTimePreservingSmallerComponents, utc(2024, 3, 10, 7, 30)},      // 03:30 EDT
        {Matching::previousTimePreservingSmallerComponents, utc(2024, 3, 10, 6, 30)},  // 01:30 EST
        {Matching::strict, std::nullopt},
    };
    for (const auto& [policy, expected] : skipped) {
        EXPECT_EQ(newYork.dateBySettingHour(2, 30, 0, spring, policy, Repeated::first), expected)
            << static_cast<int>(policy);
    }
    // 01:30 happens twice on 2024-11-03: first in EDT (05:30 UTC), then in EST (06:30 UTC).
    Date autumn = at(newYork, 2024, 11, 3, 12);
    // Repeated::first picks the EDT reading (UTC-4, 05:30 UTC), and Repeated::last picks the EST
    // reading (UTC-5, 06:30 UTC).
    EXPECT_EQ(newYork.dateBySettingHour(1, 30, 0, autumn, Matching::nextTime, Repeated::first),
              utc(2024, 11, 3, 5, 30));
    EXPECT_EQ(newYork.dateBySettingHour(1, 30, 0, autumn, Matching::nextTime, Repeated::last), utc(2024, 11, 3, 6, 30));
    // An ordinary time ignores the policies and drops what lies below the second.
    EXPECT_EQ(newYork.dateBySettingHour(23, 59, 59, autumn + 0.25, Matching::strict, Repeated::first),
              utc(2024, 11, 4, 4, 59, 59));
    // An hour outside 0…23, or a minute or second outside 0…59, gives no date.
    for (auto [h, m, s] : {std::tuple{24, 0, 0}, {-1, 0, 0}, {0, 60, 0}, {0, 0, 60}}) {
        EXPECT_FALSE(newYork.dateBySettingHour(h, m, s, autumn, Matching::nextTime, Repeated::first)) << h << m << s;
    }
}

TEST_F(CalendarTests, DayStartsAtTheFirstExistingInstant) {
    Calendar berlin = in("Europe/Berlin");
    // On the spring switch Berlin's day begins at midnight CET, 23:00 UTC the evening before, and
    // lasts 23 hours. On the autumn switch it begins at midnight CEST, 22:00 UTC the day before.
    auto day = berlin.dateInterval(Component::day, at(berlin, 2024, 3, 31, 18));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->start(), utc(2024, 3, 30, 23));
    EXPECT_DOUBLE_EQ(day->duration(), 23 * 3600);
    EXPECT_EQ(berlin.startOfDay(at(berlin, 2024, 10, 27, 23, 59)), utc(2024, 10, 26, 22));
    // Santiago de Chile moves its clocks from 00:00 to 01:00 on 2024-09-08: no midnight that day.
    Calendar santiago = in("America/Santiago");
    // The first local instant that exists is 01:00 at UTC-3, which is 04:00 UTC.
    EXPECT_EQ(santiago.startOfDay(utc(2024, 9, 8, 15)), utc(2024, 9, 8, 4));  // 01:00 -03
}

TEST_F(CalendarTests, WeeksStartOnTheLocalesFirstWeekday) {
    struct Case {
        const char* locale;
        int firstWeekday;
        int startDay;  // of May 2024, for Wednesday 2024-05-01 … in the week of 2024-05-08
    };
    // 1 is Sunday, 2 Monday and 7 Saturday. So the week holding Wednesday the 8th starts on the
    // 5th, 6th or 4th, and ends seven days later.
    const Case cases[] = {{"en_US", 1, 5}, {"de_DE", 2, 6}, {"ar_EG", 7, 4}, {"fa_IR", 7, 4}};
    for (const Case& c : cases) {
        Calendar calendar = in("UTC", c.locale);
        EXPECT_EQ(calendar.firstWeekday(), c.firstWeekday) << c.locale;
        auto week = calendar.dateInterval(Component::weekOfYear, utc(2024, 5, 8, 9));
        ASSERT_TRUE(week) << c.locale;
        EXPECT_EQ(week->start(), utc(2024, 5, c.startDay)) << c.locale;
        EXPECT_EQ(week->end(), utc(2024, 5, c.startDay + 7)) << c.locale;
        EXPECT_EQ(calendar.component(Component::weekday, week->start()), c.firstWeekday) << c.locale;
    }
    Calendar chosen = in("UTC", "en_US");
    chosen.setFirstWeekday(2);
    // With Monday chosen as the first weekday, Sunday the 5th belongs to the week that began on
    // Monday 29 April.
    EXPECT_EQ(chosen.dateInterval(Component::weekOfYear, utc(2024, 5, 5, 9))->start(), utc(2024, 4, 29));
    // Weekdays run from 1 to 7, so 8 is rejected with std::invalid_argument.
    EXPECT_THROW(chosen.setFirstWeekday(8), std::invalid_argument);
}

TEST_F(CalendarTests, MonthsAndYearsFollowGregorianLeapYears) {
    Calendar calendar = in("Europe/Berlin");
    struct Case {
        int year;
        int februaryDays;
        int yearDays;
    };
    // Years divisible by 4 are leap years, except centuries not divisible by 400. So 2000 is a
    // leap year, while 1900 and 2100 are not. 1500 also has a 28-day February, so the same rule
    // applies that far back.
    for (const Case& c :
         {Case{2000, 29, 366}, {1900, 28, 365}, {2023, 28, 365}, {2024, 29, 366}, {2100, 28, 365}, {1500, 28, 365}}) {
        auto february = calendar.dateInterval(Component::month, at(calendar, c.year, 2, 10));
        auto year = calendar.dateInterval(Component::year, at(calendar, c.year, 7, 1));
        ASSERT_TRUE(february && year);
        EXPECT_EQ(february->start(), at(calendar, c.year, 2, 1)) << c.year;
        EXPECT_NEAR(february->duration() / 86400, c.februaryDays, 0.05) << c.year;  // DST never falls in February
        EXPECT_NEAR(year->duration() / 86400, c.yearDays, 0.05) << c.year;
    }
    // The 29th of February plus a year is the 28th.
    EXPECT_EQ(calendar.dateByAdding(Component::year, 1, at(calendar, 2024, 2, 29, 8)), at(calendar, 2025, 2, 28, 8));
}

TEST_F(CalendarTests, ComparesByGranularityAndKnowsTodayAndYesterday) {
    Calendar newYork = in("America/New_York");
    // The virtual clock reads 00:30 on the spring switch day in New York, and today and yesterday
    // are judged from that instant.
    clock->set(at(newYork, 2024, 3, 10, 0, 30));  // the clock now reads just after midnight
    EXPECT_TRUE(newYork.isDateInToday(at(newYork, 2024, 3, 10, 23, 59)));
    EXPECT_FALSE(newYork.isDateInToday(at(newYork, 2024, 3, 9, 23, 59)));
    EXPECT_TRUE(newYork.isDateInYesterday(at(newYork, 2024, 3, 9, 0, 0)));
    EXPECT_FALSE(newYork.isDateInYesterday(at(newYork, 2024, 3, 8, 23, 59)));
    // compare cuts both dates down to the given unit in the calendar's zone before comparing. So
    // 23:00 and 01:00 on adjacent days differ by day but are equal by month.
    EXPECT_EQ(newYork.compare(at(newYork, 2024, 3, 9, 23), at(newYork, 2024, 3, 10, 1), Component::day),
              std::strong_ordering::less);
    EXPECT_EQ(newYork.compare(at(newYork, 2024, 3, 9, 23), at(newYork, 2024, 3, 1, 1), Component::month),
              std::strong_ordering::equal);
    EXPECT_EQ(newYork.compare(at(newYork, 2024, 3, 9, 23), at(newYork, 2023, 3, 9, 23), Component::month),
              std::strong_ordering::greater);
    // Weeks compare by their first day, which the locale sets.
    EXPECT_EQ(in("UTC", "en_US").compare(utc(2024, 5, 5), utc(2024, 5, 11, 23), Component::weekOfYear),
              std::strong_ordering::equal);
    EXPECT_EQ(in("UTC", "de_DE").compare(utc(2024, 5, 5), utc(2024, 5, 6), Component::weekOfYear),
              std::strong_ordering::less);
    // The same instant is another day elsewhere.
    EXPECT_TRUE(in("Asia/Tokyo").isDateInToday(utc(2024, 3, 9, 16)));
    EXPECT_TRUE(newYork.isDateInYesterday(utc(2024, 3, 9, 16)));
}

TEST_F(CalendarTests, AutoupdatingCalendarFollowsTheCurrentZoneAndLocale) {
    TimeZone::setCurrent(TimeZone("Europe/Berlin"));
    Locale::setCurrent(Locale("de_DE"));
    // autoupdatingCurrent keeps following later changes to the current zone and locale, while
    // current() keeps the values in force when it was called.
    Calendar following = Calendar::autoupdatingCurrent();
    Calendar kept = Calendar::current();
    // Midnight in Berlin at UTC+2 is 22:00 UTC the day before, and de_DE starts weeks on Monday
    // (2).
    EXPECT_EQ(following.startOfDay(utc(2024, 5, 1, 12)), utc(2024, 4, 30, 22));
    EXPECT_EQ(following.firstWeekday(), 2);

    TimeZone::setCurrent(TimeZone("America/New_York"));
    Locale::setCurrent(Locale("en_US"));
    EXPECT_EQ(following.timeZone().identifier(), "America/New_York");
    EXPECT_EQ(following.startOfDay(utc(2024, 5, 1, 12)), utc(2024, 5, 1, 4));
    EXPECT_EQ(following.firstWeekday(), 1);
    EXPECT_EQ(kept.startOfDay(utc(2024, 5, 1, 12)), utc(2024, 4, 30, 22));
    EXPECT_EQ(kept.firstWeekday(), 2);
    // std::nullopt clears the current-zone and current-locale overrides set above, so other tests
    // do not inherit them.
    TimeZone::setCurrent(std::nullopt);
    Locale::setCurrent(std::nullopt);
}

TEST_F(CalendarTests, UnrepresentableDatesGiveNoResult) {
    Calendar calendar = in("UTC");
    // A NaN date gives no interval and no sum, and startOfDay passes the NaN through. Adding 2^40
    // days leaves the representable range, and an era gives no interval.
    Date nan(std::nan(""));
    EXPECT_FALSE(calendar.dateInterval(Component::day, nan));
    EXPECT_FALSE(calendar.dateByAdding(Component::day, 1, nan));
    EXPECT_TRUE(std::isnan(calendar.startOfDay(nan).timeIntervalSinceReferenceDate()));
    EXPECT_FALSE(calendar.dateByAdding(Component::day, std::int64_t{1} << 40, utc(2024, 1, 1)));
    EXPECT_FALSE(calendar.dateInterval(Component::era, utc(2024, 1, 1)));
}
