// Sample statistics for screens without the user's data: demo days and their
// series, and the sample focus sets.
#include "StatisticsTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Statistics/EventsOfDayDemo.hpp"
#include "core/Statistics/Focuses.hpp"

using dorvane::EventsOfDayDemo;
using dorvane::FocusesDemo;
using platform::Date;

namespace {

// Adds nothing to the shared statistics fixture; the tests use its settable clock and its at/text
// date helpers.
class StatisticsDemoTests : public statisticstest::StatisticsTest {};

}  // namespace

// 2 May lies after the clock's today, which the sample-day test below shows to be 1 May. A demo
// day to come still has a start of day, but no figures.
TEST_F(StatisticsDemoTests, ADayToComeHasNoFigures) {
    EventsOfDayDemo tomorrow(at("2024-05-02 09:00"));
    EXPECT_EQ(tomorrow.startOfDay(), at("2024-05-02 00:00"));
    // Each figure is an optional, so `||` tests whether it is present. The check fails if any one
    // of the ten has a value.
    EXPECT_FALSE(tomorrow.screenTime() || tomorrow.pickupTimes() || tomorrow.checkingEvery() ||
                 tomorrow.longestPickup() || tomorrow.walkingLife() || tomorrow.firstPickupDate() ||
                 tomorrow.lastPickupDate() || tomorrow.sleepTime() || tomorrow.bestBreak() ||
                 tomorrow.continuouslyUsage());
}

// Each date is built 50 times so that repeated draws of the demo figures are all checked against
// the same bounds, not just one.
TEST_F(StatisticsDemoTests, ADayOfTodayOrBeforeHasEveryFigureInItsRange) {
    // Includes a plain midnight and an 18:00 time, so the start of day has to be worked out from
    // the date rather than taken as given.
    for (Date date : {Date::now(), at("2024-05-01 00:00"), at("2023-11-20 18:00")}) {
        for (int draw = 0; draw < 50; ++draw) {
            EventsOfDayDemo day(date);
            Date start = dorvane::startOfDay(date);
            ASSERT_TRUE(day.screenTime() && day.pickupTimes() && day.firstPickupDate() && day.lastPickupDate());
            // Screen time lies from 2 h (7200 s) inclusive to 10 h (36000 s) exclusive.
            EXPECT_GE(*day.screenTime(), 7200);
            EXPECT_LT(*day.screenTime(), 36000);
            EXPECT_GE(*day.pickupTimes(), 10);
            EXPECT_LE(*day.pickupTimes(), 79);
            // A check comes every 5 to 30 minutes, with the upper bound exclusive.
            EXPECT_GE(*day.checkingEvery(), 300);
            EXPECT_LT(*day.checkingEvery(), 1800);
            // The longest pickup lies from 1 h to under 2 h, and walking from 0 to under an hour.
            EXPECT_GE(*day.longestPickup(), 3600);
            EXPECT_LT(*day.longestPickup(), 7200);
            EXPECT_GE(*day.walkingLife(), 0);
            EXPECT_LT(*day.walkingLife(), 3600);
            // The first pickup lies from 06:00 to 12:59 of the day itself.
            EXPECT_GE(*day.firstPickupDate(), start + 6 * 3600);
            EXPECT_LE(*day.firstPickupDate(), start + 12 * 3600 + 59 * 60);
            // The last pickup may fall from 23:00 of the previous evening to 03:59. For example, a
            // last pickup at start - 1800 and a first at start + 25200 give a sleep time of 27000
            // s.
            EXPECT_GE(*day.lastPickupDate(), start - 3600);
            EXPECT_LE(*day.lastPickupDate(), start + 3 * 3600 + 59 * 60);
            EXPECT_EQ(*day.sleepTime(), *day.firstPickupDate() - *day.lastPickupDate());
            // text() gives "MM-DD HH:MM:SS", so substr(6) drops the date. Every best break starts
            // at 20:00, and continuous usage starts at that same instant.
            EXPECT_EQ(text(day.bestBreak()->start()).substr(6), "20:00:00");
            EXPECT_EQ(day.continuouslyUsage()->start(), day.bestBreak()->start());
            // The best break lasts from 30 min to 2 h; continuous usage lasts from 1 h to 3 h.
            EXPECT_GE(day.bestBreak()->duration(), 1800);
            EXPECT_LE(day.bestBreak()->duration(), 7200);
            EXPECT_GE(day.continuouslyUsage()->duration(), 3600);
            EXPECT_LE(day.continuouslyUsage()->duration(), 10800);
        }
    }
}

// 2024 is a leap year, so it has 366 days. Days after the clock's today have no screen time, and
// today and the days before it have one.
TEST_F(StatisticsDemoTests, TheSampleYearHasEveryDayOfTheLeapYearAndOnlyPastDaysHaveFigures) {
    const auto& year = EventsOfDayDemo::aYear();
    ASSERT_EQ(year.size(), 366u);
    EXPECT_EQ(year.front().date(), at("2024-01-01 00:00"));
    EXPECT_EQ(year.back().date(), at("2024-12-31 00:00"));
    // isAfterDay compares calendar days, so today itself must carry figures.
    for (const auto& day : year) EXPECT_EQ(day.screenTime().has_value(), !dorvane::isAfterDay(day.date(), Date::now()));
}

TEST_F(StatisticsDemoTests, TheSampleMonthWeekAndDayAreDaysOfTheSampleYear) {
    const auto& year = EventsOfDayDemo::aYear();
    // 31 + 29 + 31 + 30 = 121 days come before 1 May in a leap year, so it sits at index 121 when
    // counting from zero.
    const auto& today = year[121];  // 1 May
    ASSERT_EQ(today.date(), at("2024-05-01 00:00"));
    // The month starts on the clock's 1 May. Its first day has the same screen time as that day in
    // the year, so the cuts carry the year's figures.
    EXPECT_EQ(EventsOfDayDemo::aMonth().size(), 31u);
    EXPECT_EQ(EventsOfDayDemo::aMonth().front().screenTime(), today.screenTime());
    // Wednesday 1 May is two days after Monday 29 April, so it is week[2].
    const auto& week = EventsOfDayDemo::aWeek();  // Monday 29 April to Sunday 5 May
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week[2].screenTime(), today.screenTime());
    EXPECT_EQ(week[2].firstPickupDate(), today.firstPickupDate());
    EXPECT_EQ(EventsOfDayDemo::aDay().screenTime(), today.screenTime());
    // The same address on both calls shows that aDay hands back one object, not a new draw each
    // time.
    EXPECT_EQ(&EventsOfDayDemo::aDay(), &EventsOfDayDemo::aDay());
}

TEST_F(StatisticsDemoTests, AWeekAcrossNewYearHasOnlyTheDaysOfTheSampleYear) {
    // The week of Monday 30 December would run to 5 January. Only 30 and 31 December belong to the
    // sample year, hence 2 days.
    clock->set(at("2024-12-31 10:00"));  // week of Monday 30 December
    EXPECT_EQ(EventsOfDayDemo::aWeek().size(), 2u);
}

// Each cut must hold exactly the year's focuses that start between the cut's start and now, in the
// year's order.
TEST_F(StatisticsDemoTests, TheSampleFocusSetsAreCutsOfOneYear) {
    // 15 May 2024 is a Wednesday, so its week starts on Monday 13 May.
    clock->set(at("2024-05-15 18:00"));
    const auto& year = *FocusesDemo::aYear().focuses;
    ASSERT_FALSE(year.empty());
    EXPECT_EQ(FocusesDemo::aYear().interval->start(), at("2024-01-01 00:00"));
    // The year's interval ends at the clock's now, not at the end of December.
    EXPECT_EQ(FocusesDemo::aYear().interval->end(), Date::now());
    struct Case {
        const char* name;
        const dorvane::Focuses& cut;
        Date from;
    };
    for (const Case& c : {Case{"month", FocusesDemo::aMonth(), at("2024-05-01 00:00")},
                          Case{"week", FocusesDemo::aWeek(), at("2024-05-13 00:00")},
                          Case{"day", FocusesDemo::aDay(), at("2024-05-15 00:00")}}) {
        std::vector<dorvane::FocusData> expected;
        // The bounds are start >= from and start < now, so a focus starting exactly at now falls
        // outside the cut. Filtering keeps the year's order, so the comparison also checks order.
        for (const auto& focus : year)
            if (focus.interval().start() >= c.from && focus.interval().start() < Date::now()) expected.push_back(focus);
        EXPECT_EQ(*c.cut.focuses, expected) << c.name;
        EXPECT_EQ(c.cut.interval->start(), c.from) << c.name;
    }
}
