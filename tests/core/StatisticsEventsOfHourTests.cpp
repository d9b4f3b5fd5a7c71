// The hours of a day chart: the figures of one hour, the hours of a computed day
// (moved start of day, daylight saving) and of a demo day.
#include "StatisticsTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "core/Statistics/EventsOfDayDemo.hpp"

using dorvane::EventsOfDay;
using dorvane::EventsOfHour;
using dorvane::Settings;
using platform::DateInterval;

namespace {

// Checks the per-hour slices of the statistics layer. FiguresOfAnHour builds EventsOfHour values
// directly from hand-made pickups and walks and compares their four figures. The other tests write
// records through the shared StatisticsTest helpers, then build an EventsOfDay or EventsOfDayDemo
// for one moment of a day and inspect the list of hours it returns. Settings and the time zone are
// changed before the day is built, so that build is the one they affect.
class StatisticsEventsOfHourTests : public statisticstest::StatisticsTest {};

}  // namespace

TEST_F(StatisticsEventsOfHourTests, FiguresOfAnHour) {
    // Every interval in the cases starts at or after h and ends well before 11:00, so nothing here
    // depends on clipping to the hour.
    DateInterval hour = span("2024-05-01 10:00", "2024-05-01 11:00");
    struct Case {
        const char* name;
        std::vector<DateInterval> pickups;
        std::vector<DateInterval> walks;
        std::optional<double> screenTime;
        std::optional<std::int64_t> pickupTimes;
        std::optional<double> checkingEvery;
        std::optional<double> walkingLife;
    };
    platform::Date h = hour.start();
    // An hour without pickups has no figures at all, even when it holds a 600 s walk. The expected
    // checkingEvery values agree with screen time over pickup count (31 / 2 = 15.5 shown as 16, 60
    // / 1 = 60). The expected walkingLife values match the overlap of pickup and walk: 0 s when
    // they sit side by side, 30 s for a pickup at 0–60 s and a walk at 30–90 s.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a walk without pickups",
         {},
         {DateInterval(h, 600.0)},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"10.4 s and 20.5 s", {DateInterval(h, 10.4), DateInterval(h + 100, 20.5)}, {}, 31, 2, 16, 0},
        {"a pickup beside a walk", {DateInterval(h, 60.0)}, {DateInterval(h + 120, 60.0)}, 60, 1, 60, 0},
        {"a pickup while walking", {DateInterval(h, 60.0)}, {DateInterval(h + 30, 60.0)}, 60, 1, 60, 30},
    };
    for (const Case& c : cases) {
        EventsOfHour slice{hour, c.pickups, c.walks};
        EXPECT_EQ(slice.screenTime(), c.screenTime) << c.name;
        EXPECT_EQ(slice.pickupTimes(), c.pickupTimes) << c.name;
        EXPECT_EQ(slice.checkingEvery(), c.checkingEvery) << c.name;
        EXPECT_EQ(slice.walkingLife(), c.walkingLife) << c.name;
    }
}

TEST_F(StatisticsEventsOfHourTests, APickupAcrossTheHourCountsInBothHoursAndOneEndingOnTheHourOnlyInItsOwn) {
    // Crosses 10:00, so 600 s lands in hour 9 and 600 s in hour 10, and the one pickup is counted
    // in each of them.
    pickup("2024-05-01 09:50", "2024-05-01 10:10");
    // Ends exactly at 12:00, so hour 12 gets no pickup and its pickupTimes stays nullopt.
    pickup("2024-05-01 11:50", "2024-05-01 12:00");
    // Lies wholly inside the 10:00–10:10 part of the first pickup, which gives hour 10 a
    // walkingLife of 300 s.
    walk("2024-05-01 10:00", "2024-05-01 10:05");
    // With the default start of day, index 9 is the 09:00–10:00 hour, as the next assertion
    // confirms.
    auto hours = *EventsOfDay(at("2024-05-01 12:00"), std::nullopt).getEventsOfHours();
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(texts({hours[9].interval}), std::vector<std::string>{"05-01 09:00:00~05-01 10:00:00"});
    EXPECT_EQ(hours[9].screenTime(), 600);
    EXPECT_EQ(hours[10].screenTime(), 600);
    EXPECT_EQ(hours[9].pickupTimes(), 1);
    EXPECT_EQ(hours[10].pickupTimes(), 1);
    EXPECT_EQ(hours[10].walkingLife(), 300);
    EXPECT_EQ(hours[11].pickupTimes(), 1);
    EXPECT_EQ(hours[12].pickupTimes(), std::nullopt);
}

TEST_F(StatisticsEventsOfHourTests, TheHoursOfADayWithAMovedStartRunFromThatStart) {
    // 14400 s is 4 h, so the day runs from 04:00 to 04:00 the next day and still has 24 hours.
    Settings::setStartOfDayScreenTime(14400);
    auto hours = *EventsOfDay(at("2024-05-01 12:00"), std::nullopt).getEventsOfHours();
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(texts({hours.front().interval}), std::vector<std::string>{"05-01 04:00:00~05-01 05:00:00"});
    EXPECT_EQ(texts({hours.back().interval}), std::vector<std::string>{"05-02 03:00:00~05-02 04:00:00"});
}

// Fixed 24 hours of 3600 s from the day's start would give the short day an hour of
// the next day and cut the last hour off the long one.
TEST_F(StatisticsEventsOfHourTests, DaylightSavingDaysHave23And25ClockHours) {
    useZone("America/New_York");
    // Both pickups fall in the last clock hour of their day: 20 min (1200 s) on 3 November and 10
    // min (600 s) on 10 March.
    pickup("2024-11-03 23:30", "2024-11-03 23:50");
    pickup("2024-03-10 23:30", "2024-03-10 23:40");
    struct Case {
        const char* date;
        std::size_t hours;
        const char* lastHour;
        double lastHourScreenTime;
    };
    // In this zone the clocks skip an hour on 10 March and repeat one on 3 November, which gives
    // 23 and 25 hours. The last hour still ends at midnight in both cases.
    for (const Case& c : {Case{"2024-03-10 12:00", 23, "03-10 23:00:00~03-11 00:00:00", 600},
                          Case{"2024-11-03 12:00", 25, "11-03 23:00:00~11-04 00:00:00", 1200}}) {
        EventsOfDay day(at(c.date), std::nullopt);
        auto hours = *day.getEventsOfHours();
        ASSERT_EQ(hours.size(), c.hours) << c.date;
        EXPECT_EQ(texts({hours.back().interval}), std::vector<std::string>{c.lastHour}) << c.date;
        EXPECT_EQ(hours.back().screenTime(), c.lastHourScreenTime) << c.date;
        // The sum of the hour figures has to equal the day's figure, so no screen time may fall
        // outside the hours or be counted in two of them.
        double total = 0;
        for (const auto& hour : hours) total += hour.screenTime().value_or(0);
        EXPECT_EQ(total, day.screenTime().value_or(0)) << c.date;
    }
}

TEST_F(StatisticsEventsOfHourTests, ADemoHourHasUpTo11PickupsAndWalksStartingOnTheHour) {
    // The assertions below require each demo hour to be 3600 s long, with every pickup and walk
    // starting at the hour's start, pickups longer than 300 s and up to 600 s, and walks longer
    // than 30 s and up to 60 s.
    auto hours = *dorvane::EventsOfDayDemo(at("2024-05-01 08:00")).getEventsOfHours();
    ASSERT_EQ(hours.size(), 24u);
    for (const auto& hour : hours) {
        EXPECT_EQ(hour.interval.duration(), 3600);
        EXPECT_LE(hour.pickups.size(), 11u);
        EXPECT_LE(hour.walks.size(), 11u);
        for (const auto& pickup : hour.pickups) {
            EXPECT_EQ(pickup.start(), hour.interval.start());
            EXPECT_GT(pickup.duration(), 300);
            EXPECT_LE(pickup.duration(), 600);
        }
        for (const auto& walk : hour.walks) {
            EXPECT_EQ(walk.start(), hour.interval.start());
            EXPECT_GT(walk.duration(), 30);
            EXPECT_LE(walk.duration(), 60);
        }
    }
}
