// One statistics day on a real store file: its interval (moved start of day,
// daylight saving), its figures, the night a sleep app reported, and copies with
// a change applied.
#include "StatisticsTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"

using dorvane::EventsOfDay;
using dorvane::HealthManager;
using dorvane::Settings;
using dorvane::SleepDataWithDataSource;
using platform::DateInterval;
using Change = dorvane::EventsOfInterval::EventsChangeType;

namespace {

// Pins the clock to noon on 1 May 2024, so today() is the current day and its night and figures
// are the live ones.
class StatisticsEventsOfDayTests : public statisticstest::StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        clock->set(at("2024-05-01 12:00"));
    }
    // Any time inside 1 May selects that day; 09:00 shows that the time passed in need not be the
    // day's start.
    static EventsOfDay today() { return EventsOfDay(at("2024-05-01 09:00"), std::nullopt); }
    // Pillow is the chosen sleep source and reported these nights.
    static void pillowReported(std::vector<DateInterval> sleeps) {
        // Both steps are needed: the source must be chosen in the settings and must also have
        // nights held by the health manager.
        Settings::setDefaultSleepDataSource(statisticstest::pillow);
        HealthManager::shared().setSleepDatas({SleepDataWithDataSource{statisticstest::pillow, std::move(sleeps)}});
    }
};

}  // namespace

TEST_F(StatisticsEventsOfDayTests, AMovedStartOfDayPutsANightPickupIntoTheDayBefore) {
    // 14400 s moves the start of day to 04:00, so a 02:00 pickup belongs to the day before.
    Settings::setStartOfDayScreenTime(14400);
    pickup("2024-03-16 02:00", "2024-03-16 02:10");
    EventsOfDay fifteenth(at("2024-03-15 10:00"), std::nullopt);
    EventsOfDay sixteenth(at("2024-03-16 02:00"), std::nullopt);

    // The 15th runs from 04:00 to 04:00 the next day, yet startOfDay still reports the calendar
    // midnight.
    EXPECT_EQ(texts({fifteenth.eventsOfInterval.interval}), std::vector<std::string>{"03-15 04:00:00~03-16 04:00:00"});
    EXPECT_EQ(text(fifteenth.startOfDay()), "03-15 00:00:00");
    EXPECT_EQ(texts({sixteenth.eventsOfInterval.interval}), std::vector<std::string>{"03-16 04:00:00~03-17 04:00:00"});
    EXPECT_EQ(fifteenth.pickupTimes(), 1);
    // The 16th begins at 04:00, after the pickup, so it has no pickups at all: its count is
    // nullopt, not zero.
    EXPECT_EQ(sixteenth.pickupTimes(), std::nullopt);
    // contains follows the moved interval, so 02:00 on the 16th is inside the 15th.
    EXPECT_TRUE(fifteenth.contains(at("2024-03-16 02:00")));
}

// In Berlin, 31 March skips an hour (23 h) and 27 October repeats one (25 h). 28 October is a
// plain 24 h day.
TEST_F(StatisticsEventsOfDayTests, DaylightSavingDaysLast23And25Hours) {
    useZone("Europe/Berlin");
    // 23:30 on 27 October still falls inside the 25-hour day.
    pickup("2024-10-27 23:30", "2024-10-27 23:40");
    struct Case {
        const char* date;
        double hours;
    };
    for (const Case& c : {Case{"2024-03-31 12:00", 23}, Case{"2024-10-27 12:00", 25}, Case{"2024-10-28 12:00", 24}}) {
        EventsOfDay day(at(c.date), std::nullopt);
        EXPECT_EQ(day.eventsOfInterval.interval.duration(), c.hours * 3600) << c.date;
    }
    // The 10-minute pickup gives 600 s. The next day has no pickups, so its screen time is
    // nullopt.
    EXPECT_EQ(EventsOfDay(at("2024-10-27 12:00"), std::nullopt).screenTime(), 600);
    EXPECT_EQ(EventsOfDay(at("2024-10-28 12:00"), std::nullopt).screenTime(), std::nullopt);
}

// The start of day is a clock time: 04:00 stays 04:00 on the days the clocks
// change (added as absolute seconds it read 05:00 in spring and 03:00 in autumn).
TEST_F(StatisticsEventsOfDayTests, AMovedStartOfDayKeepsItsClockTimeOnDaylightSavingDays) {
    useZone("Europe/Berlin");
    Settings::setStartOfDayScreenTime(14400);
    // 04:30 on 31 March is after that day's 04:00 start. 03:30 on 27 October is before it, so it
    // counts on the 26th.
    pickup("2024-03-31 04:30", "2024-03-31 04:40");
    pickup("2024-10-27 03:30", "2024-10-27 03:50");
    // With the start at 04:00, the day that holds the skipped hour (30–31 March) lasts 23 h and
    // the one holding the repeated hour (26–27 October) lasts 25 h. The change days themselves
    // last 24 h.
    struct Case {
        const char* date;
        const char* interval;
        double hours;
        std::optional<std::int64_t> pickups;
    } cases[] = {
        {"2024-03-30 12:00", "03-30 04:00:00~03-31 04:00:00", 23, std::nullopt},
        {"2024-03-31 12:00", "03-31 04:00:00~04-01 04:00:00", 24, 1},
        {"2024-10-26 12:00", "10-26 04:00:00~10-27 04:00:00", 25, 1},
        {"2024-10-27 12:00", "10-27 04:00:00~10-28 04:00:00", 24, std::nullopt},
    };
    for (const Case& c : cases) {
        EventsOfDay day(at(c.date), std::nullopt);
        EXPECT_EQ(texts({day.eventsOfInterval.interval}), std::vector<std::string>{c.interval}) << c.date;
        EXPECT_EQ(day.eventsOfInterval.interval.duration(), c.hours * 3600) << c.date;
        // Days without a pickup inside their moved interval give nullopt.
        EXPECT_EQ(day.pickupTimes(), c.pickups) << c.date;
    }
    // A start the spring day skips (02:30) moves on to the next instant that exists.
    Settings::setStartOfDayScreenTime(9000);
    // 9000 s is 02:30. On 31 March the clocks jump from 02:00 to 03:00, so the start lands in the
    // 03 hour; only the hour is checked.
    EventsOfDay spring(at("2024-03-31 12:00"), std::nullopt);
    EXPECT_EQ(text(spring.eventsOfInterval.interval.start()).substr(0, 8), "03-31 03");
    // On 27 October 02:30 does exist, so the interval runs from 02:30 to 02:30 the next day.
    EXPECT_EQ(texts({EventsOfDay(at("2024-10-27 12:00"), std::nullopt).eventsOfInterval.interval}),
              std::vector<std::string>{"10-27 02:30:00~10-28 02:30:00"});
}

TEST_F(StatisticsEventsOfDayTests, FiguresOfTheDaysPickupsAndWalks) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> pickups;
        std::vector<std::pair<const char*, const char*>> walks;
        std::optional<double> screenTime;
        std::optional<double> checkingEvery;
        std::optional<double> walkingLife;
        std::optional<std::string> continuouslyUsage;
    };
    // The 7 pickups give 517 + 6 × 514 = 3601 s, and 3601 / 7 = 514.4 gives 514. In the 2-pickup
    // case, 3605 / 2 = 1802.5 gives 1803, so checkingEvery rounds to the nearest second, with
    // halves going up.
    const std::vector<Case> cases = {
        {"no pickups",
         {},
         {{"2024-05-01 10:00", "2024-05-01 10:20"}},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"3601 s over 7 pickups",
         {{"2024-05-01 01:00:00", "2024-05-01 01:08:37"},
          {"2024-05-01 02:00:00", "2024-05-01 02:08:34"},
          {"2024-05-01 03:00:00", "2024-05-01 03:08:34"},
          {"2024-05-01 04:00:00", "2024-05-01 04:08:34"},
          {"2024-05-01 05:00:00", "2024-05-01 05:08:34"},
          {"2024-05-01 06:00:00", "2024-05-01 06:08:34"},
          {"2024-05-01 07:00:00", "2024-05-01 07:08:34"}},
         {},
         3601,
         514,
         0,
         "05-01 01:00:00~05-01 01:08:37"},
        {"3605 s over 2 pickups",
         {{"2024-05-01 01:00:00", "2024-05-01 01:30:02"}, {"2024-05-01 03:00:00", "2024-05-01 03:30:03"}},
         {},
         3605,
         1803,
         0,
         "05-01 03:00:00~05-01 03:30:03"},
        {"walking while using the phone",
         {{"2024-05-01 09:55", "2024-05-01 10:05"}, {"2024-05-01 10:15", "2024-05-01 10:30"}},
         {{"2024-05-01 10:00", "2024-05-01 10:20"}},
         1500,
         750,
         600,
         "05-01 10:15:00~05-01 10:30:00"},
        {"two longest pickups of equal length",
         {{"2024-05-01 08:00", "2024-05-01 08:10"}, {"2024-05-01 09:00", "2024-05-01 09:10"}},
         {},
         1200,
         600,
         0,
         "05-01 08:00:00~05-01 08:10:00"},
    };
    // In the walking case, screen time is 600 + 900 = 1500 s. The walk overlaps 10:00–10:05 and
    // 10:15–10:20, giving 600 s of walking, so indoor life is 900 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pickups, walks;
        // pickup and walk return the stored ids, kept so that the case's records can be marked
        // deleted afterwards.
        for (const auto& [from, to] : c.pickups) pickups.push_back(pickup(from, to));
        for (const auto& [from, to] : c.walks) walks.push_back(walk(from, to));
        EventsOfDay day = today();
        EXPECT_EQ(day.screenTime(), c.screenTime);
        EXPECT_EQ(day.checkingEvery(), c.checkingEvery);
        EXPECT_EQ(day.walkingLife(), c.walkingLife);
        // Indoor life is screen time minus walking life, and only when both exist. With no
        // pickups, walking is nullopt rather than 0.
        EXPECT_EQ(day.indoorLife(),
                  c.screenTime && c.walkingLife ? std::optional<double>(*c.screenTime - *c.walkingLife) : std::nullopt);
        auto usage = day.continuouslyUsage();
        EXPECT_EQ(usage ? std::optional<std::string>(texts({*usage})[0]) : std::nullopt, c.continuouslyUsage);
        // The longest pickup equals the continuous-usage interval's length. With equal lengths,
        // the earlier pickup is the one reported.
        EXPECT_EQ(day.longestPickup(), usage ? std::optional<double>(usage->duration()) : std::nullopt);
        // Marking records deleted keeps them out of the next case's day.
        for (const auto& id : pickups) markDeleted<dorvane::Pickup>(id);
        for (const auto& id : walks) markDeleted<dorvane::Walk>(id);
    }
}

TEST_F(StatisticsEventsOfDayTests, TheChosenSleepAppsNightReplacesThePickupNightAndHidesPhoneUseInIt) {
    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    pickup("2024-05-01 06:50", "2024-05-01 07:10");
    pillowReported({span("2024-04-30 23:40", "2024-05-01 07:00")});

    EventsOfDay day = today();
    // The 06:50–07:10 pickup is cut back to 07:00, where the reported night ends. The 30 April
    // pickup lies before the day's start, so it is not listed.
    EXPECT_EQ(texts(day.pickups()), std::vector<std::string>{"05-01 07:00:00~05-01 07:10:00"});
    EXPECT_EQ(day.sleepSource(), statisticstest::pillow);
    EXPECT_EQ(day.sleepSourceDisplayName(), "Pillow");
    // The reported night runs from 23:40 to 07:00, which is 7 h 20 min.
    EXPECT_EQ(day.sleepTime(), 7 * 3600 + 20 * 60);
    // The pickup-derived dates stay as found; the visible ones come from the reported night.
    EXPECT_EQ(text(day.storedFirstPickupDate()), "05-01 06:50:00");
    EXPECT_EQ(text(day.firstPickupDate()), "05-01 07:00:00");
}

TEST_F(StatisticsEventsOfDayTests, WithoutTheSleepAppsDataTheNightComesFromPickups) {
    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    pickup("2024-05-01 07:05", "2024-05-01 07:15");
    pillowReported({span("2024-04-20 23:00", "2024-04-21 07:00")});  // another night only

    EventsOfDay day = today();
    EXPECT_EQ(day.sleepSource(), std::nullopt);
    EXPECT_EQ(day.sleepSourceDisplayName(), "Dorvane");
    // With no reported night for this day, the night runs from the last evening pickup's end to
    // the first morning pickup's start.
    EXPECT_EQ(texts(day.sleeps()), std::vector<std::string>{"04-30 23:40:00~05-01 07:05:00"});

    // A night held without intervals has no sleep, and does not fall back to pickups.
    EventsOfDay held(day.startOfDay(), day.eventsOfInterval, SleepDataWithDataSource{statisticstest::pillow, {}},
                     day.storedFirstPickupDate(), day.storedLastPickupDate());
    // An interval list that is present but empty counts as the source's data: there are no sleeps
    // and no sleep time, not the pickup night.
    EXPECT_TRUE(held.sleeps().empty());
    EXPECT_EQ(held.sleepTime(), std::nullopt);
}

TEST_F(StatisticsEventsOfDayTests, BreaksThatOverlapTheNightAreNotBreaks) {
    pickup("2024-05-01 00:10", "2024-05-01 00:20");
    pickup("2024-05-01 07:10", "2024-05-01 07:20");
    pickup("2024-05-01 09:00", "2024-05-01 09:05");
    // The gap from 00:20 to 07:10 is taken as the night, so the last pickup is 00:20, while
    // 07:20–09:00 is the only remaining break.
    EventsOfDay day = today();
    // The break 00:20-07:10 became the night; 07:20-09:00 stays a break.
    EXPECT_EQ(text(day.lastPickupDate()), "05-01 00:20:00");
    EXPECT_EQ(texts(day.breaks()), std::vector<std::string>{"05-01 07:20:00~05-01 09:00:00"});
    EXPECT_EQ(texts({*day.bestBreak()}), std::vector<std::string>{"05-01 07:20:00~05-01 09:00:00"});
}

TEST_F(StatisticsEventsOfDayTests, AChangedCopyKeepsBothPickupDatesAndRecomputesWhenOneIsMissing) {
    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    // Only the evening pickup exists, so the day has a last pickup date but no first.
    EventsOfDay evening = today();
    EXPECT_EQ(text(evening.storedLastPickupDate()), "04-30 23:40:00");
    EXPECT_EQ(evening.storedFirstPickupDate(), std::nullopt);

    std::string morning = pickup("2024-05-01 07:05", "2024-05-01 07:15");
    // appliedChange returns a new day holding the morning pickup, and fills in the missing first
    // pickup date from it.
    EventsOfDay completed = evening.appliedChange(Change::pickup(morning));
    EXPECT_EQ(text(completed.storedFirstPickupDate()), "05-01 07:05:00");
    EXPECT_EQ(evening.eventsOfInterval.pickupEvents.size(), 0u);  // the receiver is unchanged

    std::string early = pickup("2024-05-01 06:00", "2024-05-01 06:10");
    // A single applied change keeps a first pickup date that is already set, even when the new
    // pickup is earlier.
    EXPECT_EQ(text(completed.appliedChange(Change::pickup(early)).storedFirstPickupDate()), "05-01 07:05:00");
    // The store's patch of today looks for the night again.
    EXPECT_EQ(text(completed.appliedChanges({Change::pickup(early)}).storedFirstPickupDate()), "05-01 06:00:00");
}

TEST_F(StatisticsEventsOfDayTests, FocusSessionsOfTheDayAreWholeAndOnlyWhileFocusTimeIsTakenOut) {
    // The session runs past midnight into 2 May.
    std::string late = focus("2024-05-01 23:30", "2024-05-02 00:30", "READING", 1800, 3600);
    EventsOfDay day = today();
    auto datas = day.focuseDatas();
    ASSERT_EQ(datas.size(), 1u);
    EXPECT_EQ(datas[0].id(), late);
    EXPECT_EQ(datas[0].tagId(), "READING");
    // The interval is kept whole, not cut at the day's end.
    EXPECT_EQ(texts({datas[0].interval()}), std::vector<std::string>{"05-01 23:30:00~05-02 00:30:00"});
    EXPECT_TRUE(datas[0].failed());
    // Once focus time is no longer taken out, the same day object returns no sessions, so the
    // setting is read on each call.
    Settings::setExcludeFocusTime(false);
    EXPECT_TRUE(day.focuseDatas().empty());
}

// figures() computes all the values together; each must equal its own accessor, both without and
// with a reported night.
TEST_F(StatisticsEventsOfDayTests, FiguresComputedAtOnceAreTheDaysOwnFigures) {
    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    pickup("2024-05-01 06:50", "2024-05-01 07:10");
    pickup("2024-05-01 09:55", "2024-05-01 10:05");
    pickup("2024-05-01 10:15", "2024-05-01 10:30");
    walk("2024-05-01 10:00", "2024-05-01 10:20");
    focus("2024-05-01 10:20", "2024-05-01 10:25");
    alive("2024-05-01 00:00", "2024-05-01 08:00");
    alive("2024-05-01 08:05", "2024-05-01 12:00");
    for (bool reported : {false, true}) {
        // The second pass adds Pillow's night on top of the first pass's records.
        if (reported) pillowReported({span("2024-04-30 23:40", "2024-05-01 07:00")});
        EventsOfDay day = today();
        EventsOfDay::Figures figures = day.figures();
        EXPECT_EQ(figures.screenTime, day.screenTime()) << reported;
        EXPECT_EQ(figures.pickupTimes, day.pickupTimes()) << reported;
        EXPECT_EQ(figures.longestPickup, day.longestPickup()) << reported;
        EXPECT_EQ(figures.checkingEvery, day.checkingEvery()) << reported;
        EXPECT_EQ(figures.walkingLife, day.walkingLife()) << reported;
        EXPECT_EQ(figures.firstPickupDate, day.firstPickupDate()) << reported;
        EXPECT_EQ(figures.lastPickupDate, day.lastPickupDate()) << reported;
        EXPECT_EQ(figures.sleepTime, day.sleepTime()) << reported;
        EXPECT_EQ(figures.bestBreak, day.bestBreak()) << reported;
        EXPECT_EQ(figures.continuouslyUsage, day.continuouslyUsage()) << reported;
        // Both passes have screen time, sleep and a best break, so the comparisons above are not
        // all between empty values.
        EXPECT_TRUE(figures.screenTime && figures.sleepTime && figures.bestBreak) << reported;
    }
}

TEST_F(StatisticsEventsOfDayTests, TheBestBreakIsTheFirstLongestBreakWithOrWithoutARecordingGap) {
    // These pickups leave breaks of 10:05–11:00 (55 min) and 11:05–11:30 (25 min).
    pickup("2024-05-01 10:00", "2024-05-01 10:05");
    pickup("2024-05-01 11:00", "2024-05-01 11:05");
    pickup("2024-05-01 11:30", "2024-05-01 11:35");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> alives;
        const char* bestBreak;
    };
    for (const Case& c : {
             // With recording stopped from 10:30 to 10:40, the first break shrinks to 10:05–10:30
             // (25 min). That ties with 11:05–11:30, and the earlier break is kept.
             Case{"full recording", {{"2024-05-01 09:00", "2024-05-01 12:00"}}, "05-01 10:05:00~05-01 11:00:00"},
             Case{"recording stopped 10:30-10:40",
                  {{"2024-05-01 09:00", "2024-05-01 10:30"}, {"2024-05-01 10:40", "2024-05-01 12:00"}},
                  "05-01 10:05:00~05-01 10:30:00"},  // 25 min, as long as 11:05-11:30 and earlier
         }) {
        std::vector<std::string> ids;
        for (const auto& [from, to] : c.alives) ids.push_back(alive(from, to));
        auto best = today().bestBreak();
        ASSERT_TRUE(best) << c.name;
        EXPECT_EQ(texts({*best})[0], c.bestBreak) << c.name;
        // The alive records are deleted so that the next case's recording periods stand alone.
        for (const auto& id : ids) markDeleted<dorvane::Alive>(id);
    }
}
