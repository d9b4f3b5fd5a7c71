// The night of a statistics day from the pickups in a real store file: the last
// pickup before it, the first after it, the longest break standing in for them,
// and the night the chosen sleep app reported refined by the pickups around it.
#include "StatisticsTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"

using dorvane::EventsOfDay;
using dorvane::HealthManager;
using dorvane::Settings;
using dorvane::SleepDataWithDataSource;

namespace {

// One pickup as wall-clock times in the test's zone, on DEVICE-A unless a case names another.
struct Use {
    const char* from;
    const char* to;
    const char* device = "DEVICE-A";
};

class StatisticsPickupDatesTests : public statisticstest::StatisticsTest {
protected:
    // The statistics day of May 1, built from a moment at 09:00, over the pickups of both DEVICE-A
    // and DEVICE-B.
    static EventsOfDay day() {
        return EventsOfDay(at("2024-05-01 09:00"), std::vector<std::string>{"DEVICE-A", "DEVICE-B"});
    }
};

}  // namespace

TEST_F(StatisticsPickupDatesTests, TheNightBetweenTheLastAndTheFirstPickupOrTheLongestEarlyBreak) {
    struct Case {
        const char* name;
        std::vector<Use> pickups;
        const char* now;
        std::string last;
        std::string first;
    };
    // Read together: a gap of 6 h or more after the last pickup is the night as it is (7 h 25 min;
    // exactly 6 h). A shorter gap, or none, gives way to the day's longest break if that lasts
    // more than 3 h and starts by 08:00 (04:35 to 10:00 is 5 h 25 min). A longest break starting
    // at 08:10 leaves no last pickup, with the day's first pickup as first.
    const std::vector<Case> cases = {
        {"a night of more than 6 h is kept",
         {{"2024-04-30 22:10", "2024-04-30 23:40"},
          {"2024-05-01 07:05", "2024-05-01 07:15"},
          {"2024-05-01 09:00", "2024-05-01 09:20"}},
         "2024-05-01 12:00",
         "04-30 23:40:00",
         "05-01 07:05:00"},
        {"a night of exactly 6 h is kept without looking at breaks",
         {{"2024-04-30 23:00", "2024-05-01 01:00"},
          {"2024-05-01 07:00", "2024-05-01 07:05"},
          {"2024-05-01 15:00", "2024-05-01 15:05"}},
         "2024-05-01 16:00",
         "05-01 01:00:00",
         "05-01 07:00:00"},
        {"a longer early break replaces a short night",
         {{"2024-04-30 23:00", "2024-04-30 23:10"},
          {"2024-05-01 00:55", "2024-05-01 01:00"},
          {"2024-05-01 04:30", "2024-05-01 04:35"},
          {"2024-05-01 10:00", "2024-05-01 10:20"}},
         "2024-05-01 12:00",
         "05-01 04:35:00",
         "05-01 10:00:00"},
        {"without a last pickup a break of more than 3 h is the night",
         {{"2024-05-01 04:10", "2024-05-01 04:15"}, {"2024-05-01 09:30", "2024-05-01 09:40"}},
         "2024-05-01 12:00",
         "05-01 04:15:00",
         "05-01 09:30:00"},
        {"the longest break starts after 08:00, so it is not the night, and shorter ones are not tried",
         {{"2024-05-01 04:10", "2024-05-01 04:15"},
          {"2024-05-01 06:00", "2024-05-01 08:10"},
          {"2024-05-01 12:00", "2024-05-01 12:05"}},
         "2024-05-01 13:00",
         "none",
         "05-01 04:10:00"},
        {"a break of exactly the threshold is not taken",
         {{"2024-05-01 04:10", "2024-05-01 04:15"}, {"2024-05-01 07:15", "2024-05-01 07:20"}},
         "2024-05-01 12:00",
         "none",
         "05-01 04:10:00"},
        {"overlapping pickups of two devices: the last ends after the first starts",
         {{"2024-05-01 03:45", "2024-05-01 04:30"}, {"2024-05-01 04:10", "2024-05-01 04:12", "DEVICE-B"}},
         "2024-05-01 12:00",
         "05-01 04:30:00",
         "none"},
        {"no pickups", {}, "2024-05-01 12:00", "none", "none"},
    };
    // Each case sets the clock to its own now before building the day and soft-deletes its pickups
    // afterwards, so no case sees another's records.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ids;
        for (const Use& use : c.pickups) ids.push_back(pickup(use.from, use.to, use.device));
        clock->set(at(c.now));
        EventsOfDay night = day();
        // text renders a missing date as "none", so cases write "none" where no pickup qualifies.
        EXPECT_EQ(text(night.lastPickupDate()), c.last);
        EXPECT_EQ(text(night.firstPickupDate()), c.first);
        for (const auto& id : ids) markDeleted<dorvane::Pickup>(id);
    }
}

TEST_F(StatisticsPickupDatesTests, TheSleepOfAPickupNightAndWhenTheUserFellAsleep) {
    clock->set(at("2024-05-01 12:00"));
    EventsOfDay empty = day();
    // With no pickups there is no night and no sleep, yet asleepAt still gives 04:00 of the day.
    EXPECT_EQ(text(empty.asleepAt()), "05-01 04:00:00");
    EXPECT_TRUE(empty.sleeps().empty());
    EXPECT_EQ(empty.sleepTime(), std::nullopt);

    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    pickup("2024-05-01 07:05", "2024-05-01 07:15");
    EventsOfDay night = day();
    // The middle of the night: 23:40 plus half of its 7 h 25 min (3 h 42 min 30 s) is 03:22:30.
    EXPECT_EQ(text(night.asleepAt()), "05-01 03:22:30");
    EXPECT_EQ(texts(night.sleeps()), std::vector<std::string>{"04-30 23:40:00~05-01 07:05:00"});
    // 7 h 25 min, that is 26700 s, the whole night as one sleep.
    EXPECT_EQ(night.sleepTime(), 7 * 3600 + 25 * 60);

    // A pickup ignored for sleep does not end the night, but its use is not sleep.
    pickup("2024-05-01 03:00", "2024-05-01 03:10", "DEVICE-A", true);
    // The ignored 03:00 to 03:10 use is cut out of the sleep, splitting it in two, while the
    // sleeps still start at 23:40 and end at 07:05.
    EXPECT_EQ(texts(day().sleeps()),
              (std::vector<std::string>{"04-30 23:40:00~05-01 03:00:00", "05-01 03:10:00~05-01 07:05:00"}));
}

// A pickup ending 00:29:30 is not yet the last pickup 30 s later at 00:30, but it is once 60 s
// have passed at 00:30:30.
TEST_F(StatisticsPickupDatesTests, APickupStillInUseIsNotTheLastPickupUntilAMinuteAfterItEnded) {
    pickup("2024-05-01 00:20", "2024-05-01 00:29:30");
    clock->set(at("2024-05-01 00:30"));
    EXPECT_EQ(text(day().lastPickupDate()), "none");
    clock->set(at("2024-05-01 00:30:30"));
    EXPECT_EQ(text(day().lastPickupDate()), "05-01 00:29:30");
}

// The app's two intervals are given out of order. With no pickups the night spans the earliest
// start, 23:20, to the latest end, 06:40, and asleepAt is its middle: 23:20 plus half of 7 h 20
// min is 03:00.
TEST_F(StatisticsPickupDatesTests, TheSleepAppsNightIsRefinedByThePickupsAroundIt) {
    clock->set(at("2024-05-01 12:00"));
    Settings::setDefaultSleepDataSource(statisticstest::pillow);
    HealthManager::shared().setSleepDatas({SleepDataWithDataSource{
        statisticstest::pillow,
        {span("2024-05-01 02:30", "2024-05-01 06:40"), span("2024-04-30 23:20", "2024-05-01 02:00")}}});
    struct Case {
        const char* name;
        std::vector<Use> pickups;
        std::string last;
        std::string first;
        std::string asleepAt;
    };
    // Pickups set the bounds when the phone was put down before the app's start and picked up
    // after its end (23:05, 06:55); a use still running at 23:20 leaves the app's start as the
    // last pickup date.
    const std::vector<Case> cases = {
        {"no pickups: the reported night", {}, "04-30 23:20:00", "05-01 06:40:00", "05-01 03:00:00"},
        {"put down before falling asleep, picked up after waking",
         {{"2024-04-30 22:50", "2024-04-30 23:05"}, {"2024-05-01 06:55", "2024-05-01 07:00"}},
         "04-30 23:05:00",
         "05-01 06:55:00",
         "05-01 03:00:00"},
        {"in use when the app says sleep began",
         {{"2024-04-30 23:10", "2024-04-30 23:30"}},
         "04-30 23:20:00",
         "05-01 06:40:00",
         "05-01 03:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ids;
        for (const Use& use : c.pickups) ids.push_back(pickup(use.from, use.to));
        EventsOfDay night = day();
        EXPECT_EQ(text(night.lastPickupDate()), c.last);
        EXPECT_EQ(text(night.firstPickupDate()), c.first);
        EXPECT_EQ(text(night.asleepAt()), c.asleepAt);
        // Soft-deleted after each case so the next one starts from the app's night alone.
        for (const auto& id : ids) markDeleted<dorvane::Pickup>(id);
    }
}
