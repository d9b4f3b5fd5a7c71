#include <gtest/gtest.h>

#include "QuellaneTestSupport.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "widgets/quellane/ControlCenterIntents.hpp"
#include "widgets/quellane/QuellaneAppIntent.hpp"

using dorvane::QuellaneAppIntent;
using platform::DateInterval;

class QuellaneAppIntentTests : public testsupport::QuellaneTest {
protected:
    void SetUp() override {
        QuellaneTest::SetUp();
        useSystem(18);
        addGroup("work", apps({"mail", "chat"}), {{today(9, 0), today(17, 0)}});
        platform::WidgetCenter::clearReloadRequests();
    }
    static platform::IntentResult run(bool start) { return QuellaneAppIntent(start).perform(); }
};

TEST_F(QuellaneAppIntentTests, DeclaresOneBooleanParameterAndIsNotDiscoverable) {
    QuellaneAppIntent intent;
    EXPECT_EQ(intent.typeName(), "QuellaneAppIntent");
    EXPECT_EQ(intent.title(), "QuellaneAppIntent");
    EXPECT_FALSE(intent.isDiscoverable());
    EXPECT_FALSE(intent.opensAppWhenRun());
    EXPECT_FALSE(intent.description());
    EXPECT_EQ(platform::intentKinds(intent), std::vector<std::string>{"AppIntent"});
    const auto& parameters = std::as_const(intent).parameters();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0].first, "start");
    EXPECT_EQ(parameters[0].second->title(), "StartOrStop");
    EXPECT_EQ(parameters[0].second->typeName(), "Bool");
    EXPECT_FALSE(intent.start.hasValue());
    EXPECT_FALSE(intent.start.defaultValue());
    EXPECT_EQ(*QuellaneAppIntent(true).start, true);
    // Without a value there is nothing to decide on.
    EXPECT_THROW(intent.perform(), platform::AppIntentError);
    EXPECT_FALSE(center().isBreaking());
}

TEST_F(QuellaneAppIntentTests, StartsTheSmallerOfTheAllowanceLeftAndTheLastLength) {
    struct Case {
        const char* name;
        double usedToday;
        double recent;
        std::optional<double> started;  // none: no break begins
    } cases[] = {
        {"1800 s left, 300 s last time", 0, 300, 300},
        {"120 s left", 1680, 300, 120},
        {"none left", 1800, 300, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        center().stopBreak();
        center().setBreakDidStartAt(today(8, 0));
        center().setBreakWillEndAt(today(8, 0));
        center().setTodayBreakDuration(c.usedToday);
        center().setRecentBreakDuration(c.recent);
        platform::WidgetCenter::clearReloadRequests();

        EXPECT_TRUE(run(true).isEmpty());
        if (c.started) {
            EXPECT_TRUE(center().isBreaking());
            EXPECT_EQ(center().currentBreakInterval(), DateInterval(today(10, 0), today(10, 0) + *c.started));
            EXPECT_EQ(shieldedApps(), std::nullopt);  // lifted
            EXPECT_TRUE(center().breakTimer());       // the watcher runs in this process
        } else {
            EXPECT_FALSE(center().isBreaking());
            EXPECT_EQ(center().todayBreakDuration(), c.usedToday);
            EXPECT_TRUE(shieldedApps());
        }
        EXPECT_EQ(reloads().size() >= 3, true);
        auto recorded = reloads();
        auto expected = quellaneReloads();
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), recorded.end() - 3))
            << ::testing::PrintToString(recorded);
    }
}

TEST_F(QuellaneAppIntentTests, AStartDuringABreakStopsItAndAStopWithoutOneCountsNothing) {
    run(true);
    ASSERT_TRUE(center().isBreaking());
    clock->advance(20);
    platform::WidgetCenter::clearReloadRequests();
    run(true);
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 20);
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_TRUE(shieldedApps());
    EXPECT_FALSE(reloads().empty());
    EXPECT_EQ(reloads().back(), quellaneReloads().back());

    clock->advance(60);
    platform::WidgetCenter::clearReloadRequests();
    run(false);
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 20);
    auto recorded = reloads();
    ASSERT_GE(recorded.size(), 3u);
    auto expected = quellaneReloads();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), recorded.end() - 3));
}

TEST_F(QuellaneAppIntentTests, AStartAfterTheWindowEndedEndsTheBreakAtOnce) {
    clock->set(today(17, 30));
    run(true);
    EXPECT_FALSE(center().isBreaking());
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_EQ(center().todayBreakDuration(), 0);
}

TEST_F(QuellaneAppIntentTests, TheBreakWatcherEndsTheBreakInTheExtensionsProcess) {
    center().setRecentBreakDuration(120);
    run(true);
    platform::RunLoop::main().runFor(121);
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 120);
    EXPECT_TRUE(shieldedApps());
}

// Yesterday's breaks do not spend today's allowance (the schedule centre counts
// the stored total only on the day of the last break), so the first start of a
// day is judged by a full allowance.
TEST_F(QuellaneAppIntentTests, YesterdaysTotalDoesNotRefuseTodaysFirstBreak) {
    center().setBreakDidStartAt(local(2024, 4, 30, 12, 0));
    center().setTodayBreakDuration(1800);
    center().setRecentBreakDuration(300);
    run(true);
    EXPECT_TRUE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 0);
}
