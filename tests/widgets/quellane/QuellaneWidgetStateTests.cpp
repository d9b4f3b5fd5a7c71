#include <gtest/gtest.h>

#include "QuellaneTestSupport.hpp"
#include "widgets/quellane/QuellaneWidgetState.hpp"

using dorvane::QuellaneWidgetState;
using dorvane::ScheduleKeys;
using platform::Date;
using platform::DateInterval;

class QuellaneWidgetStateTests : public testsupport::QuellaneTest {};

TEST_F(QuellaneWidgetStateTests, BeforeIOS16ThereIsNoQuellaneAndTheCentreIsNotAsked) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    const auto groupsBefore = center().scheduleGroups();
    // Another process removes the groups; a reload would see that.
    ScheduleKeys::scheduleGroups().set({});
    useSystem(15);
    auto state = QuellaneWidgetState::current();
    EXPECT_TRUE(state.isNoQuellane());
    EXPECT_EQ(center().scheduleGroups(), groupsBefore);
    EXPECT_EQ(state.nextReloadDate(clock->now()), clock->now() + 3600);
}

TEST_F(QuellaneWidgetStateTests, EmptyAndUnmonitoredSuites) {
    EXPECT_TRUE(QuellaneWidgetState::current().isNoQuellane());

    auto group = addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    for (const auto& schedule : group.schedules()) center().stopMonitoringSchedule(schedule);
    auto state = QuellaneWidgetState::current();
    EXPECT_TRUE(state.isNoActiveQuellane());
    EXPECT_EQ(state.nextReloadDate(clock->now()), clock->now() + 3600);
}

TEST_F(QuellaneWidgetStateTests, AGroupInForceWithAndWithoutABreak) {
    addGroup("work", apps({"mail", "chat"}), {{today(9, 0), today(17, 0)}});
    auto state = QuellaneWidgetState::current();
    const auto* value = state.onGoingValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->start, today(9, 0));
    EXPECT_EQ(value->end, today(17, 0));
    EXPECT_EQ(value->apps, 2);
    EXPECT_EQ(value->categories, 0);
    EXPECT_FALSE(value->breakInterval);
    EXPECT_EQ(value->remainBreakDuration, 1800);
    EXPECT_EQ(state.nextReloadDate(clock->now()), today(17, 0, 1));

    center().startBreak(900, true);
    state = QuellaneWidgetState::current();
    value = state.onGoingValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->breakInterval, DateInterval(today(10, 0), today(10, 15)));
    EXPECT_EQ(state.nextReloadDate(clock->now()), today(10, 15));
}

TEST_F(QuellaneWidgetStateTests, OverlappingGroupsCountASharedAppOnce) {
    addGroup("morning", apps({"mail", "chat"}), {{today(9, 0), today(12, 0)}});
    addGroup("midday", apps({"mail"}), {{today(10, 0), today(14, 0)}});
    clock->set(today(11, 0));
    auto state = QuellaneWidgetState::current();
    auto value = state.onGoingValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->apps, 2);
    EXPECT_EQ(value->start, today(10, 0));
    EXPECT_EQ(value->end, today(12, 0));
}

TEST_F(QuellaneWidgetStateTests, AGroupOfCategoriesOnly) {
    addGroup("games", categories({"games", "social"}), {{today(9, 0), today(17, 0)}});
    auto state = QuellaneWidgetState::current();
    auto value = state.onGoingValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->apps, 0);
    EXPECT_EQ(value->categories, 2);
}

TEST_F(QuellaneWidgetStateTests, TheNextWindowTomorrow) {
    addGroup("early", apps({"mail"}), {{today(8, 0), today(9, 0)}});
    auto state = QuellaneWidgetState::current();
    ASSERT_TRUE(state.nextQuellaneValue());
    EXPECT_EQ(state.nextQuellaneValue()->at, local(2024, 5, 2, 8, 0));
    EXPECT_EQ(state.nextReloadDate(clock->now()), local(2024, 5, 2, 8, 0, 1));
}

TEST_F(QuellaneWidgetStateTests, TheInstantsAWindowBeginsAndEnds) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    clock->set(today(9, 0));
    EXPECT_TRUE(QuellaneWidgetState::current().isNoActiveQuellane());
    clock->set(today(9, 0, 1));
    EXPECT_TRUE(QuellaneWidgetState::current().onGoingValue());
    clock->set(today(17, 0));
    auto state = QuellaneWidgetState::current();
    ASSERT_TRUE(state.onGoingValue());
    EXPECT_EQ(state.onGoingValue()->end, clock->now());
    // A second on, when the window has ended.
    EXPECT_EQ(state.nextReloadDate(clock->now()), today(17, 0, 1));
}

TEST_F(QuellaneWidgetStateTests, AUsedUpAllowanceIsZeroNeverNegative) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    center().setBreakDidStartAt(today(9, 0));
    center().setTodayBreakDuration(2400);
    auto state = QuellaneWidgetState::current();
    auto value = state.onGoingValue();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->remainBreakDuration, 0);
}

// A stale break (its flag still set after its end) or an end already past would
// be asked for as the reload date, which is a reload at once, again and again.
TEST_F(QuellaneWidgetStateTests, EndsAlreadyPastAskForAReloadAMinuteOnNotAtOnce) {
    addGroup("work", apps({"mail"}), {{today(9, 0), today(17, 0)}});
    center().startBreak(300, true);
    clock->set(today(10, 20));
    auto state = QuellaneWidgetState::current();
    ASSERT_TRUE(state.onGoingValue());
    ASSERT_EQ(state.onGoingValue()->breakInterval, DateInterval(today(10, 0), today(10, 5)));
    EXPECT_EQ(state.nextReloadDate(clock->now()), today(10, 21));

    const Date now = today(18, 0);
    struct Case {
        QuellaneWidgetState state;
        Date reload;
    } cases[] = {
        {QuellaneWidgetState::nextQuellane(today(17, 0)), now + 60},
        {QuellaneWidgetState::onGoing({today(9, 0), today(17, 0), 1, 0, std::nullopt, 0}), now + 60},
        {QuellaneWidgetState::onGoing({today(9, 0), today(18, 0), 1, 0, std::nullopt, 0}), today(18, 0, 1)},
        {QuellaneWidgetState::onGoing({today(9, 0), today(19, 0), 1, 0, std::nullopt, 0}), today(19, 0, 1)},
        {QuellaneWidgetState::onGoing({today(9, 0), today(19, 0), 1, 0, DateInterval(today(18, 0), today(18, 10)), 0}),
         today(18, 10)},
        {QuellaneWidgetState::nextQuellane(today(20, 0)), today(20, 0, 1)},
        {QuellaneWidgetState::noQuellane(), now + 3600},
        {QuellaneWidgetState::noActiveQuellane(), now + 3600},
    };
    for (const auto& c : cases) EXPECT_EQ(c.state.nextReloadDate(now), c.reload);
}
