// Runs of days: totals and averages over any day-figures source, and the cache of
// runs built from the store, which store changes and setting changes refresh.
#include <future>
#include <thread>

#include "StatisticsTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "core/Statistics/EventsOfDayFigures.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "core/Statistics/EventsOfDaysCache.hpp"

namespace Database = dorvane::Database;
using dorvane::EventsOfDays;
using dorvane::ItemLikeEventsOfDay;
using dorvane::Settings;
using dorvane::TimeOfDayComponents;
using platform::Date;
using platform::DateInterval;
using platform::RunLoop;

namespace {

// A day whose figures are given.
struct GivenDay final : ItemLikeEventsOfDay {
    Date day;
    std::optional<double> screen, longest, checking, walking, sleep;
    std::optional<std::int64_t> pickups;
    std::optional<Date> first, last;
    std::optional<DateInterval> gap, usage;

    Date startOfDay() const override { return day; }
    std::optional<double> screenTime() const override { return screen; }
    std::optional<std::int64_t> pickupTimes() const override { return pickups; }
    std::optional<double> longestPickup() const override { return longest; }
    std::optional<double> checkingEvery() const override { return checking; }
    std::optional<double> walkingLife() const override { return walking; }
    std::optional<Date> firstPickupDate() const override { return first; }
    std::optional<Date> lastPickupDate() const override { return last; }
    std::optional<double> sleepTime() const override { return sleep; }
    std::optional<DateInterval> bestBreak() const override { return gap; }
    std::optional<DateInterval> continuouslyUsage() const override { return usage; }
    std::optional<std::vector<dorvane::EventsOfHour>> getEventsOfHours() const override { return std::nullopt; }
};

class StatisticsEventsOfDaysTests : public statisticstest::StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        Database::testStore();
        clock->set(at("2024-05-08 12:00"));
    }
    static std::shared_ptr<const ItemLikeEventsOfDay> given(GivenDay day) {
        return std::make_shared<const GivenDay>(std::move(day));
    }
    // The week of 1 May (Wednesday) to 7 May and the one after it.
    static EventsOfDays firstWeek() { return EventsOfDays(at("2024-05-01 00:00"), 7); }
    static EventsOfDays secondWeek() { return EventsOfDays(at("2024-05-08 00:00"), 7); }
    static bool sameDays(const EventsOfDays& a, const EventsOfDays& b) {
        return !a.eventsOfDays().empty() && a.eventsOfDays().front() == b.eventsOfDays().front();
    }
    // The three days from 1 May read in one run, each beside the same day read from the
    // store on its own: the same events, and whatever `check` compares besides.
    template <typename Check>
    static EventsOfDays expectEachDayOfARunAsTheDayAlone(Check check) {
        EventsOfDays run(at("2024-05-01 00:00"), 3);
        EXPECT_EQ(run.eventsOfDays().size(), 3u);
        for (const auto& item : run.eventsOfDays()) {
            const auto& fromRun = static_cast<const dorvane::EventsOfDayFigures&>(*item).day();
            dorvane::EventsOfDay alone(fromRun.startOfDay(), std::nullopt);
            SCOPED_TRACE(text(alone.startOfDay()));
            EXPECT_EQ(fromRun.eventsOfInterval, alone.eventsOfInterval);
            check(*item, fromRun, alone);
        }
        return run;
    }
    // Stores a pickup without telling any observer, as if written where no notice reaches.
    static void pickupUnnoticed(const char* from, const char* to) {
        auto handle = store();
        handle->write([&] { handle->add(dorvane::Pickup(at(from), at(to))); }, platform::CommitOptions{{}, true});
    }
};

}  // namespace

TEST_F(StatisticsEventsOfDaysTests, AveragesCountOnlyTheDaysThatHaveTheFigure) {
    GivenDay busy;
    busy.screen = 3600;
    busy.pickups = 30;
    busy.longest = 900;
    busy.checking = 120;
    busy.walking = 600;
    busy.sleep = 28800;
    busy.first = at("2024-05-01 07:00:00");
    busy.last = at("2024-05-01 00:30:00");
    busy.gap = DateInterval(at("2024-05-01 12:00"), 3600.0);
    busy.usage = DateInterval(at("2024-05-01 13:00"), 900.0);
    GivenDay calm;
    calm.screen = 1800;
    calm.pickups = 11;
    calm.longest = 1200;
    calm.checking = 60;
    calm.walking = 0;
    calm.first = at("2024-05-02 08:00:30");
    calm.last = at("2024-05-02 23:30:00");
    calm.gap = DateInterval(at("2024-05-02 12:00"), 1800.0);
    EventsOfDays days({given(busy), given(GivenDay{}), given(calm), given(GivenDay{})});

    EXPECT_EQ(days.screenTime(), (EventsOfDays::Sum{5400, 2700}));
    EXPECT_EQ(days.pickupTimes(), (EventsOfDays::Count{41, 20.5}));
    EXPECT_EQ(days.longestPickup(), 1200);
    EXPECT_EQ(days.averageCheckingEvery(), 90);
    EXPECT_EQ(days.walkingLife(), (EventsOfDays::Sum{600, 300}));
    EXPECT_EQ(days.indoorLife(), (EventsOfDays::Sum{4800, 2400}));
    EXPECT_EQ(days.averageSleepTime(), 28800);
    EXPECT_EQ(days.averageBestBreak(), 2700);
    EXPECT_EQ(days.averageContinuouslyUsage(), 900);
    EXPECT_EQ(days.averageFirstPickup(), (TimeOfDayComponents{7, 30, 15}));
    // Last pickups average across midnight: 00:30 and 23:30 give midnight, not midday.
    EXPECT_EQ(days.averageLastPickup(), (TimeOfDayComponents{0, 0, 0}));
    EXPECT_EQ(days.start(), std::nullopt);
    EXPECT_EQ(days.count(), std::nullopt);
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 0u);
}

// A last pickup before noon is the next day's, as on the chart; first pickups
// average as they are.
TEST_F(StatisticsEventsOfDaysTests, LastPickupsAverageAcrossMidnight) {
    struct Case {
        std::vector<const char*> lasts;
        TimeOfDayComponents average;
    } cases[] = {
        {{"23:19:00", "23:01:00", "00:08:00"}, {23, 29, 20}},
        {{"23:35:00", "00:35:00"}, {0, 5, 0}},
        {{"22:00:00", "23:00:00"}, {22, 30, 0}},
        {{"01:00:00", "03:00:00"}, {2, 0, 0}},
        {{"11:59:59", "12:00:01"}, {0, 0, 0}},  // the wrap at noon: 35:59:59 and 12:00:01
    };
    for (const Case& c : cases) {
        EventsOfDays::Days days;
        for (std::size_t index = 0; index < c.lasts.size(); ++index) {
            GivenDay day;
            day.day = at("2024-05-01 00:00") + static_cast<double>(index) * 86400.0;
            day.last = at((std::string("2024-05-01 ") + c.lasts[index]).c_str());
            day.first = day.last;
            days.push_back(given(day));
        }
        EventsOfDays run(days);
        EXPECT_EQ(run.averageLastPickup(), c.average) << c.lasts.front() << " " << c.lasts.back();
    }
    GivenDay late, early;
    late.first = at("2024-05-01 23:35:00");
    early.first = at("2024-05-01 00:35:00");
    EXPECT_EQ(EventsOfDays({given(late), given(early)}).averageFirstPickup(), (TimeOfDayComponents{12, 5, 0}));
}

TEST_F(StatisticsEventsOfDaysTests, AnEmptyRunHasZeroFiguresAndIsCachedLikeAnyOther) {
    EventsOfDays none(at("2024-05-01 00:00"), 0);
    EXPECT_TRUE(none.eventsOfDays().empty());
    EXPECT_EQ(none.screenTime(), (EventsOfDays::Sum{0, 0}));
    EXPECT_EQ(none.pickupTimes(), (EventsOfDays::Count{0, 0}));
    EXPECT_EQ(none.longestPickup(), std::nullopt);
    EXPECT_EQ(none.averageFirstPickup(), (TimeOfDayComponents{0, 0, 0}));
    EXPECT_EQ(none.averageSleepTime(), 0);
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 1u);
}

TEST_F(StatisticsEventsOfDaysTests, ARunIsBuiltFromTheStoreOnceAndThenServedFromTheCache) {
    pickup("2024-05-02 10:00", "2024-05-02 10:30");
    EventsOfDays week = firstWeek();
    ASSERT_EQ(week.eventsOfDays().size(), 7u);
    EXPECT_EQ(text(week.eventsOfDays()[6]->startOfDay()), "05-07 00:00:00");
    EXPECT_EQ(week.screenTime(), (EventsOfDays::Sum{1800, 1800}));
    EXPECT_EQ(week.start(), at("2024-05-01 00:00"));
    EXPECT_EQ(week.count(), 7);

    pickupUnnoticed("2024-05-03 10:00", "2024-05-03 10:30");
    EventsOfDays again = firstWeek();
    EXPECT_TRUE(sameDays(week, again));
    EXPECT_EQ(again.screenTime().total, 1800);
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 1u);

    EventsOfDays shorter(at("2024-05-01 00:00"), 6);
    EXPECT_EQ(shorter.screenTime().total, 3600);
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 2u);

    EventsOfDays::clearCaches();
    EXPECT_EQ(firstWeek().screenTime().total, 3600);
}

// Without dropping touched runs, the cached week would keep its first figures for
// the life of the process.
TEST_F(StatisticsEventsOfDaysTests, AStoreWriteDropsTheRunsItTouchesAndKeepsTheOthers) {
    pickup("2024-05-02 10:00", "2024-05-02 10:30");
    EventsOfDays first = firstWeek();
    EventsOfDays second = secondWeek();
    pickupUnnoticed("2024-05-03 11:00", "2024-05-03 11:10");  // only a rebuilt first week shows it

    Database::addPickup(at("2024-05-08 09:00"), at("2024-05-08 09:20"));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(sameDays(first, firstWeek()));
    EXPECT_EQ(firstWeek().screenTime().total, 1800);
    EXPECT_EQ(secondWeek().screenTime().total, 1200);

    // An edit of a record of the first week drops it; so does a delete.
    std::string pickup = Database::addPickup(at("2024-05-04 09:00"), at("2024-05-04 09:05"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(firstWeek().screenTime().total, 1800 + 600 + 300);
    Database::deletePickup(pickup);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(firstWeek().screenTime().total, 1800 + 600);
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 2u);
}

TEST_F(StatisticsEventsOfDaysTests, APickupTheEveningBeforeTheFirstDayDropsTheRunItsNightDependsOn) {
    pickup("2024-05-01 07:00", "2024-05-01 07:10");
    EventsOfDays week = firstWeek();
    EXPECT_FALSE(week.eventsOfDays().front()->lastPickupDate());
    Database::addPickup(at("2024-04-30 23:00"), at("2024-04-30 23:10"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(text(firstWeek().eventsOfDays().front()->lastPickupDate()), "04-30 23:10:00");
}

TEST_F(StatisticsEventsOfDaysTests, ChangingWhetherFocusTimeCountsDropsEveryRun) {
    pickup("2024-05-02 10:00", "2024-05-02 10:30");
    focus("2024-05-02 10:10", "2024-05-02 10:20");
    EXPECT_EQ(firstWeek().screenTime().total, 1200);
    Settings::setExcludeFocusTime(false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 0u);
    EXPECT_EQ(firstWeek().screenTime().total, 1800);
}

// A run read before a change of setting, and kept after the clear that change
// brings, would serve the old figures until the next clear.
TEST_F(StatisticsEventsOfDaysTests, AClearWhileARunIsBeingBuiltVoidsThatRun) {
    pickup("2024-05-02 10:00", "2024-05-02 10:30");
    focus("2024-05-02 10:10", "2024-05-02 10:20");
    auto& cache = dorvane::EventsOfDaysCache::shared();
    std::promise<void> reached;
    std::promise<void> resume;
    std::shared_future<void> resumed = resume.get_future().share();
    cache.setBeforeKeepHook([&reached, resumed] {
        reached.set_value();
        resumed.wait();
    });
    std::thread builder([] { EXPECT_EQ(firstWeek().screenTime().total, 1200); });
    reached.get_future().wait();  // the week is read, not yet kept
    cache.setBeforeKeepHook(nullptr);

    // The setting's notice reaches the cache on the main queue while the run waits.
    Settings::setExcludeFocusTime(false);
    RunLoop::main().runUntilIdle();
    resume.set_value();
    builder.join();

    EXPECT_EQ(EventsOfDays::cachedRunCount(), 0u);
    EXPECT_EQ(firstWeek().screenTime().total, 1800);
}

// The same for a clear the host asks for, and for one that comes just before the
// run is watched: the run read the settings before it.
TEST_F(StatisticsEventsOfDaysTests, AClearAskedDirectlyAlsoVoidsTheRunInTheMaking) {
    pickup("2024-05-02 10:00", "2024-05-02 10:30");
    auto& cache = dorvane::EventsOfDaysCache::shared();
    std::promise<void> reached;
    std::promise<void> resume;
    std::shared_future<void> resumed = resume.get_future().share();
    cache.setBeforeKeepHook([&reached, resumed] {
        reached.set_value();
        resumed.wait();
    });
    std::thread builder([] { firstWeek(); });
    reached.get_future().wait();
    cache.setBeforeKeepHook(nullptr);
    EventsOfDays::clearCaches();
    resume.set_value();
    builder.join();
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 0u);

    // Without a clear in between the run is kept as before.
    firstWeek();
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 1u);
    std::uint64_t before = cache.generation();
    EventsOfDays::clearCaches();
    auto late = cache.watch(DateInterval(at("2024-05-01 00:00"), at("2024-05-02 00:00")), before);
    ASSERT_TRUE(late);
    cache.keep(at("2024-05-01 00:00"), 1, {}, std::move(*late));
    EXPECT_EQ(EventsOfDays::cachedRunCount(), 0u);
}

TEST_F(StatisticsEventsOfDaysTests, TheCacheKeepsABoundedNumberOfRunsDroppingTheLeastRecentlyUsed) {
    EventsOfDays oldest(at("2024-04-01 00:00"), 1);
    EventsOfDays used(at("2024-04-02 00:00"), 1);
    for (int day = 3; day < 3 + static_cast<int>(EventsOfDays::cacheCapacity); ++day) {
        if (day == 10) EventsOfDays(at("2024-04-02 00:00"), 1);  // used again: now among the recent
        EventsOfDays(at("2024-04-01 00:00") + (day - 1) * 86400.0, 1);
    }
    EXPECT_EQ(EventsOfDays::cachedRunCount(), EventsOfDays::cacheCapacity);
    EXPECT_TRUE(sameDays(used, EventsOfDays(at("2024-04-02 00:00"), 1)));
    EXPECT_FALSE(sameDays(oldest, EventsOfDays(at("2024-04-01 00:00"), 1)));
}

TEST_F(StatisticsEventsOfDaysTests, RunsAreBuiltAndClearedFromSeveralThreadsAtOnce) {
    pickup("2024-04-02 10:00", "2024-04-02 10:30");
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int run = 0; run < 12; ++run) {
                EventsOfDays days(at("2024-04-01 00:00") + ((thread + run) % 6) * 86400.0, 2);
                EXPECT_EQ(days.eventsOfDays().size(), 2u);
                if (run % 5 == thread) EventsOfDays::clearCaches();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_LE(EventsOfDays::cachedRunCount(), EventsOfDays::cacheCapacity);
    EXPECT_EQ(EventsOfDays(at("2024-04-01 00:00"), 2).screenTime().total, 1800);
}

// A run reads its records once and selects each day's in memory; every day must be
// what a day read from the store on its own is, edge records included.
TEST_F(StatisticsEventsOfDaysTests, ARunsDaysAreTheDaysReadOneByOne) {
    pickup("2024-04-30 21:00", "2024-04-30 23:30");  // the evening before the first day
    pickup("2024-05-01 23:50", "2024-05-02 00:10");  // across midnight: in both days
    pickup("2024-05-02 07:00", "2024-05-02 07:00");  // no length
    pickup("2024-05-02 08:00", "2024-05-02 08:30");  // same start as the next, stored first
    pickup("2024-05-02 08:00", "2024-05-02 08:20");
    pickup("2024-05-02 03:00", "2024-05-02 03:05", deviceId, true);  // ignored for sleep
    pickup("2024-05-03 09:00", "2024-05-03 09:10", "STRANGER");
    markDeleted<dorvane::Pickup>(pickup("2024-05-03 06:00", "2024-05-03 06:10"));
    pickup("2024-05-03 10:00", "2024-05-04 00:00");  // ends exactly at the next day's start
    focus("2024-05-02 12:30", "2024-05-02 13:00");
    focus("2024-05-02 11:00", "2024-05-02 11:30");  // stored after, starts before
    walk("2024-05-02 08:10", "2024-05-02 08:40");
    alive("2024-05-01 00:00", "2024-05-02 09:00");
    alive("2024-05-02 09:10", "2024-05-04 00:00");
    Settings::setStartOfDayScreenTime(1800);

    expectEachDayOfARunAsTheDayAlone([](const auto& item, const auto& fromRun, const auto& alone) {
        EXPECT_EQ(fromRun.storedLastPickupDate(), alone.storedLastPickupDate());
        EXPECT_EQ(fromRun.storedFirstPickupDate(), alone.storedFirstPickupDate());
        EXPECT_EQ(item.screenTime(), alone.screenTime());
        EXPECT_EQ(item.sleepTime(), alone.sleepTime());
        EXPECT_EQ(item.bestBreak(), alone.bestBreak());
    });
}

// A run reads only the fields the days need and works out each record's interval
// by its kind's own rule (a focus lasts its progress when that is longer than its
// dates; a walk needs a length; a record without an id is left out): each day must
// still be the day read from the store on its own.
TEST_F(StatisticsEventsOfDaysTests, ARunWorksOutEachKindsIntervalsAsItsRecordsDo) {
    pickup("2024-05-02 10:00", "2024-05-02 10:30");
    focus("2024-05-02 12:00", "2024-05-02 12:10", "TAG", 3600.0);
    focus("2024-05-02 14:00", "2024-05-02 15:00", "TAG", 0.0);
    focus("2024-05-02 16:00", "2024-05-02 16:00", "TAG", -5.0);
    walk("2024-05-02 10:05", "2024-05-02 10:05");
    walk("2024-05-02 10:10", "2024-05-02 10:20");
    alive("2024-05-01 00:00", "2024-05-04 00:00");
    {
        auto handle = store();
        dorvane::Walk nameless(at("2024-05-02 10:12"), at("2024-05-02 10:18"));
        nameless.id = std::nullopt;
        handle->write([&] { handle->add(nameless); });
    }

    const auto run = expectEachDayOfARunAsTheDayAlone([](const auto& item, const auto&, const auto& alone) {
        EXPECT_EQ(item.walkingLife(), alone.walkingLife());
        EXPECT_EQ(item.screenTime(), alone.screenTime());
    });
    ASSERT_EQ(run.eventsOfDays().size(), 3u);
    EXPECT_EQ(run.eventsOfDays()[1]->walkingLife(), 600);
}
