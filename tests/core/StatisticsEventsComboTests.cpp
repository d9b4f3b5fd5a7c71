// Goal streaks over the statistics days of a real store file: the run of days up to
// yesterday, today's part, the once-a-day cache, and calendar days across
// daylight saving.
#include "StatisticsTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsCombo.hpp"
#include "platform/foundation/RunLoop.hpp"

using dorvane::EventsCombo;
using dorvane::Settings;
using platform::Date;
using Combo = EventsCombo::ComboType;

namespace {

class StatisticsEventsComboTests : public statisticstest::StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        clock->set(at("2024-06-01 12:00"));
    }
    // `count` pickups of `minutes` each, every half hour from 10:00, on `days`
    // calendar days from the day of `first` on, in one write; unnoticed, the write
    // tells no observer, as if made where no notice reaches.
    static void useDays(Date first, int days, int count = 1, int minutes = 10, bool unnoticed = false) {
        auto handle = store();
        handle->write(
            [&] {
                for (int day = 0; day < days; ++day) {
                    Date start = dorvane::addingDay(dorvane::startOfDay(first), day) + 10 * 3600.0;
                    for (int index = 0; index < count; ++index) {
                        Date from = start + index * 1800.0;
                        handle->add(dorvane::Pickup(from, from + minutes * 60.0));
                    }
                }
            },
            platform::CommitOptions{{}, unnoticed});
    }
    static void unnoticedDays(Date first, int days) { useDays(first, days, 1, 10, true); }
};

}  // namespace

TEST_F(StatisticsEventsComboTests, WithoutDataThereAreNoStreaks) {
    EventsCombo combo = EventsCombo::currentCombo();
    EXPECT_EQ(combo.date, Date::now());
    EXPECT_EQ(combo.screenTimeCombo, std::nullopt);
    EXPECT_EQ(combo.pickupCombo, std::nullopt);
    EXPECT_EQ(combo.sleepTimeCombo, std::nullopt);
}

TEST_F(StatisticsEventsComboTests, ALongRunOfGoodDaysCountsAtMost100) {
    useDays(at("2024-01-03 00:00"), 151);  // through today, 1 June
    EventsCombo combo = EventsCombo::currentCombo();
    EXPECT_EQ(combo.screenTimeCombo, Combo::succeed(100));
    EXPECT_EQ(combo.pickupCombo, Combo::succeed(100));
    EXPECT_EQ(combo.sleepTimeCombo, std::nullopt);
}

TEST_F(StatisticsEventsComboTests, TodayContinuesYesterdaysRunOnceItHasPassedALimit) {
    Settings::setDefaultPickupGoal(3);  // 4 pickups miss it, 2 meet it
    struct Case {
        const char* name;
        int pastDays;
        int pastPickups;
        int pickupsToday;
        std::optional<Combo> pickupCombo;
    };
    const std::vector<Case> cases = {
        {"no past, under the limit so far", 0, 0, 2, std::nullopt},
        {"no past, over the limit", 0, 0, 4, Combo::failed(1)},
        {"4 days over, over again", 4, 4, 4, Combo::failed(5)},
        {"4 days over, under so far", 4, 4, 2, Combo::failed(4)},
        {"5 days under, over today", 5, 2, 4, Combo::failed(1)},
        {"5 days under, under so far", 5, 2, 2, Combo::succeed(5)},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        // Each case on its own day, ten days apart, so yesterday's cached run is its own.
        Date today = at("2024-06-01 12:00") + index * 10 * 86400.0;
        clock->set(today);
        useDays(today - c.pastDays * 86400.0, c.pastDays, c.pastPickups);
        useDays(today, 1, c.pickupsToday);
        EXPECT_EQ(EventsCombo::currentCombo().pickupCombo, c.pickupCombo) << c.name;
    }
}

TEST_F(StatisticsEventsComboTests, ADayWithoutPickupsEndsThePickupRunThoughZeroIsUnderTheLimit) {
    useDays(at("2024-05-31 00:00"), 1);
    useDays(at("2024-05-25 00:00"), 5);  // 25 to 29 May; nothing on the 30th
    EXPECT_EQ(EventsCombo::currentCombo().pickupCombo, Combo::succeed(1));
}

TEST_F(StatisticsEventsComboTests, ExactlyTheGoalMeetsIt) {
    // Yesterday: asleep 23:00 to 07:00 (28800 s, the default sleep goal) and 1200 s of use.
    put(dorvane::Pickup(at("2024-05-30 22:00"), at("2024-05-30 23:00")),
        dorvane::Pickup(at("2024-05-31 07:00"), at("2024-05-31 07:10")),
        dorvane::Pickup(at("2024-05-31 12:00"), at("2024-05-31 12:10")));
    Settings::setDefaultScreenTimeGoal(1200);
    Settings::setDefaultPickupGoal(2);
    EventsCombo past = EventsCombo::pastCombo(at("2024-05-31 12:00"));
    EXPECT_EQ(past.screenTimeCombo, Combo::succeed(1));
    EXPECT_EQ(past.pickupCombo, Combo::succeed(2));  // the evening before counts too
    EXPECT_EQ(past.sleepTimeCombo, Combo::succeed(1));
    EXPECT_EQ(past.date, at("2024-05-31 12:00"));
    // Today has no night: no sleep streak, whatever the past.
    EXPECT_EQ(EventsCombo::currentCombo().sleepTimeCombo, std::nullopt);
    Settings::setDefaultSleepTimeGoal(28801);
    EXPECT_EQ(EventsCombo::pastCombo(at("2024-05-31 12:00")).sleepTimeCombo, Combo::failed(1));
}

// Writes no observer hears of do not reach the cached run: it is computed once a day
// unless something it read changes.
TEST_F(StatisticsEventsComboTests, ThePastRunIsComputedOnceADay) {
    useDays(at("2024-05-29 00:00"), 3);
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::succeed(3));
    unnoticedDays(at("2024-05-28 00:00"), 1);
    platform::RunLoop::main().runUntilIdle();
    clock->set(at("2024-06-01 23:59"));
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::succeed(3));
    clock->set(at("2024-06-02 00:01"));
    // Yesterday (1 June) has no use now, so the run is gone.
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, std::nullopt);
    unnoticedDays(at("2024-06-01 00:00"), 1);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, std::nullopt);
    clock->set(at("2024-06-03 00:01"));
    useDays(at("2024-06-02 00:00"), 1);
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::succeed(6));
}

// Five days met; the goal lowered so that they and today miss it: six failed days,
// not a failed today after a run of successes.
TEST_F(StatisticsEventsComboTests, AChangedGoalOrSettingDropsThePastRunTheSameDay) {
    useDays(at("2024-05-27 00:00"), 5, 2, 30);  // 3600 s and 2 pickups a day
    useDays(at("2024-06-01 00:00"), 1, 2, 30);
    EventsCombo before = EventsCombo::currentCombo();
    EXPECT_EQ(before.screenTimeCombo, Combo::succeed(5));
    EXPECT_EQ(before.pickupCombo, Combo::succeed(5));

    Settings::setDefaultScreenTimeGoal(1800);
    Settings::setDefaultPickupGoal(1);
    platform::RunLoop::main().runUntilIdle();  // the settings' notices
    EventsCombo lowered = EventsCombo::currentCombo();
    EXPECT_EQ(lowered.screenTimeCombo, Combo::failed(6));
    EXPECT_EQ(lowered.pickupCombo, Combo::failed(6));

    // Focus time counted again: each day's half-hour focus makes them miss a raised goal.
    Settings::setDefaultScreenTimeGoal(3000);
    platform::RunLoop::main().runUntilIdle();
    for (int day = 27; day <= 31; ++day) {
        std::string date = "2024-05-" + std::to_string(day);
        focus((date + " 10:00").c_str(), (date + " 10:30").c_str());
    }
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::failed(1));  // 1800 s left each past day
    Settings::setExcludeFocusTime(false);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::failed(6));
}

// A record reaching a past day later the same day (a cloud sync, say) drops the run.
TEST_F(StatisticsEventsComboTests, ARecordOfAPastDayDropsThePastRun) {
    useDays(at("2024-05-27 00:00"), 5);
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::succeed(5));
    put(dorvane::Pickup(at("2024-05-29 12:00"), at("2024-05-29 18:00")));  // 21600 s: over the limit
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::succeed(2));
    // Today's records are today's part, computed anew anyway; they keep the run.
    put(dorvane::Pickup(at("2024-06-01 11:00"), at("2024-06-01 11:10")));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(EventsCombo::currentCombo().screenTimeCombo, Combo::succeed(2));
}

// Stepping back 86400 s from the start of the day after a 23-hour day lands on the
// day before it, so a day without data would be skipped and the run counted on.
TEST_F(StatisticsEventsComboTests, RunsCountCalendarDaysAcrossDaylightSaving) {
    useZone("Europe/Berlin");
    clock->set(at("2024-04-02 12:00"));
    useDays(at("2024-04-01 00:00"), 1);
    useDays(at("2024-03-28 00:00"), 3);  // 28 to 30 March; nothing on the 31st, the 23-hour day
    EXPECT_EQ(EventsCombo::pastCombo(at("2024-04-01 00:00")).screenTimeCombo, Combo::succeed(1));
    useDays(at("2024-03-31 00:00"), 1);
    EXPECT_EQ(EventsCombo::pastCombo(at("2024-04-01 00:00")).screenTimeCombo, Combo::succeed(5));
}
