#include <gtest/gtest.h>

#include <cmath>

#include "ScheduleTestSupport.hpp"
#include "core/ChildProcess.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"

using namespace dorvane;
using platform::Date;

namespace {

class BreakTests : public testsupport::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        group = addGroup("work", apps({"com.example.chat"}), {{today(9, 0), today(17, 0)}});
    }
    static const std::set<platform::ApplicationToken>& workApps() {
        static const std::set<platform::ApplicationToken> tokens = {
            platform::ApplicationToken("token.com.example.chat")};
        return tokens;
    }
    // What the widget's break intent does when asked to start, in its own process.
    static void breakIntentStarts() {
        auto& c = ScheduleCenter::shared();
        c.loadSchedules();
        if (c.isBreaking()) return c.stopBreak();
        double remain = c.remainBreakDuration();
        if (remain > 0) c.startBreak(std::min(remain, c.recentBreakDuration()), false);
    }
    ScheduleGroup group{"", std::string(), {}, {}};
};

class RecordingLiveActivity : public ScheduleBreakLiveActivity {
public:
    void startActivity(Date startDate, double duration, double remain) override {
        starts.push_back({startDate.timeIntervalSinceReferenceDate(), duration, remain});
    }
    void endActivity() override { ++ends; }
    std::vector<std::vector<double>> starts;
    int ends = 0;
};

}  // namespace

TEST_F(BreakTests, ABreakFromTheWidgetIsEndedByTheMonitorInAnotherProcess) {
    center().setRecentBreakDuration(600);
    EXPECT_EQ(shieldedApps(), workApps());
    testsupport::inChildProcess([] {
        breakIntentStarts();
        return std::string();
    });
    // The widget's process lifted the shields and left the break in the suite.
    EXPECT_TRUE(center().isBreaking());
    EXPECT_FALSE(shieldedApps());
    EXPECT_FALSE(shieldedCategories());
    EXPECT_EQ(center().currentBreakInterval(), platform::DateInterval(today(10, 0), today(10, 10)));
    EXPECT_TRUE(center().isBreakScheduled());

    // The system wakes the monitor extension when the break window ends.
    platform::RunLoop::main().runFor(600);
    auto delivered = testsupport::runMonitorExtension();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back().name.rawValue, "Quellane.BreakSchedule");
    EXPECT_EQ(delivered.back().date, today(10, 10));

    EXPECT_FALSE(center().isBreaking());
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_EQ(shieldedApps(), workApps());
    EXPECT_EQ(center().todayBreakDuration(), 600);
    EXPECT_EQ(center().remainBreakDuration(), 1200);
    EXPECT_EQ(center().breakWillEndAt(), today(10, 10));
}

TEST_F(BreakTests, AllowanceArithmetic) {
    center().setBreakDidStartAt(today(9, 0));
    struct Case {
        double limit;
        double used;
        double remain;
        bool enabled;
    } cases[] = {
        {1800, 1799.5, 0.5, false}, {1800, 1800, 0, false}, {1800, 2500, 0, false},
        {1800, 1799, 1, true},      {1800, 0, 1800, true},  {0, 0, 0, false},
        // A limit that is not a number is never stored: the one before stays.
        {NAN, 0, 0, false},
    };
    for (const auto& c : cases) {
        center().setBreakDurationLimit(c.limit);
        center().setTodayBreakDuration(c.used);
        EXPECT_EQ(center().remainBreakDuration(), c.remain) << c.used;
        EXPECT_EQ(center().breakEnabled(), c.enabled) << c.used;
    }
}

TEST_F(BreakTests, TheWatcherEndsTheBreakAtItsPlannedEnd) {
    auto liveActivity = std::make_shared<RecordingLiveActivity>();
    center().registerBreakLiveActivity(liveActivity);
    // The first break ever: a stale total of the 1970 start is reset first.
    center().setTodayBreakDuration(500);
    center().startBreak(120, false);
    EXPECT_EQ(center().todayBreakDuration(), 0);
    ASSERT_TRUE(center().breakTimer());
    auto watcher = center().breakTimer();
    center().startBreak(120, false);  // a second start keeps the one watcher
    EXPECT_EQ(center().breakTimer(), watcher);
    EXPECT_EQ(liveActivity->starts.size(), 2u);
    EXPECT_EQ(liveActivity->starts[0], (std::vector<double>{today(10, 0).timeIntervalSinceReferenceDate(), 120, 1800}));

    platform::RunLoop::main().runFor(119);
    EXPECT_TRUE(center().isBreaking());
    platform::RunLoop::main().runFor(5);
    EXPECT_FALSE(center().isBreaking());
    EXPECT_FALSE(center().breakTimer());
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_EQ(center().todayBreakDuration(), 120);
    EXPECT_EQ(shieldedApps(), workApps());
    EXPECT_EQ(liveActivity->ends, 1);
}

TEST_F(BreakTests, TheWatcherNoticesABreakStoppedElsewhere) {
    center().startBreak(600, false);
    platform::RunLoop::main().runFor(100);
    testsupport::inChildProcess([] {
        ScheduleCenter::shared().stopBreak();
        return std::string();
    });
    EXPECT_EQ(center().todayBreakDuration(), 100);
    platform::RunLoop::main().runFor(1);
    EXPECT_FALSE(center().breakTimer());
    EXPECT_EQ(center().todayBreakDuration(), 100);
}

TEST_F(BreakTests, StoppingCountsOnlyTheTimeThatRan) {
    center().startBreak(600, true);
    EXPECT_FALSE(center().breakTimer());  // a widget break has no watcher
    clock->advance(200);
    center().stopBreak();
    EXPECT_EQ(center().todayBreakDuration(), 200);
    EXPECT_EQ(center().breakWillEndAt(), today(10, 3, 20));

    center().startBreak(300, true);
    clock->advance(1000);
    center().stopBreak();
    EXPECT_EQ(center().todayBreakDuration(), 500);

    // With no break running, stopping still cleans up and reloads the widgets.
    EXPECT_FALSE(center().monitoringSchedule(ScheduleGroup::Schedule::breakSchedule(600)));
    platform::WidgetCenter::clearReloadRequests();
    center().stopBreak();
    EXPECT_EQ(center().todayBreakDuration(), 500);
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_FALSE(platform::WidgetCenter::reloadRequests().empty());
}

TEST_F(BreakTests, CurrentIntervalAndResuming) {
    center().setIsBreaking(true);
    center().setBreakDidStartAt(today(9, 50));
    center().setBreakWillEndAt(today(9, 50));
    EXPECT_FALSE(center().currentBreakInterval());

    center().startBreak(300, true);
    clock->advance(60);
    center().resumeBreak();  // in force: the watcher comes back in this process
    EXPECT_TRUE(center().breakTimer());
    clock->set(today(10, 5));
    center().resumeBreak();  // exactly at the planned end: over
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 300);
}

TEST_F(BreakTests, ControlCentreBreakTakesWhatIsLeft) {
    center().setBreakDidStartAt(today(9, 0));
    center().setTodayBreakDuration(1800);
    center().setRecentBreakDuration(600);
    EXPECT_FALSE(center().startBreakFromControlCenter());
    // A break of no length: the watcher's first look ends it.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 1800);

    center().setTodayBreakDuration(1500);
    EXPECT_TRUE(center().startBreakFromControlCenter());
    EXPECT_EQ(center().currentBreakInterval(), platform::DateInterval(today(10, 0), today(10, 5)));
}

TEST_F(BreakTests, WidgetBreakNeedsAGroupInForce) {
    clock->set(today(18, 0));
    center().updateScreenTimeStore();
    center().startBreakForWidget();
    EXPECT_FALSE(center().isBreaking());
    EXPECT_FALSE(center().isBreakScheduled());

    // A break started while nothing is in force ends within the same call.
    center().startBreak(600, false);
    EXPECT_FALSE(center().isBreaking());
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_EQ(center().todayBreakDuration(), 0);
    EXPECT_FALSE(shieldedApps());
    platform::RunLoop::main().runUntilIdle();  // the watcher's first look finds it over
    EXPECT_FALSE(center().breakTimer());

    clock->set(local(2024, 5, 2, 10, 0));
    center().setRecentBreakDuration(900);
    center().startBreakForWidget();
    EXPECT_EQ(center().currentBreakInterval(),
              platform::DateInterval(local(2024, 5, 2, 10, 0), local(2024, 5, 2, 10, 15)));
    EXPECT_FALSE(center().breakTimer());
}

// The loopholes a person could use to get more break than the allowance.

TEST_F(BreakTests, RestartingABreakCountsTheTimeAlreadyTaken) {
    center().startBreak(600, true);
    clock->advance(590);
    center().startBreak(600, true);  // the widget's intent while one runs
    EXPECT_EQ(center().todayBreakDuration(), 590);
    clock->advance(600);
    center().stopBreak();
    EXPECT_EQ(center().todayBreakDuration(), 1190);
    EXPECT_EQ(center().remainBreakDuration(), 610);
}

TEST_F(BreakTests, SettingTheClockBackGainsNoAllowance) {
    center().startBreak(600, true);
    clock->advance(100);
    center().stopBreak();
    ASSERT_EQ(center().todayBreakDuration(), 100);

    center().startBreak(600, true);
    clock->set(today(9, 30));  // back before the break began
    center().stopBreak();
    // The stop cannot tell how long the break ran: it is charged in full.
    EXPECT_EQ(center().todayBreakDuration(), 700);

    // Back to yesterday: still not a new day with a fresh allowance.
    clock->set(local(2024, 4, 30, 12, 0));
    EXPECT_EQ(center().remainBreakDuration(), 1100);
    center().updateTodayBreakDuration();
    EXPECT_EQ(center().todayBreakDuration(), 700);
}

TEST_F(BreakTests, ABreakStoppedAfterTheClockWasSetBackCostsItsPlannedLength) {
    center().startBreak(600, true);
    const Date start = center().breakDidStartAt();
    clock->advance(540);
    clock->set(Date::now() - 30 * 60);  // 30 minutes back, before the break began
    center().stopBreak();
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 600);
    EXPECT_EQ(center().remainBreakDuration(), 1200);
    EXPECT_EQ(center().breakWillEndAt(), start + 600);
}

TEST_F(BreakTests, YesterdaysBreaksDoNotUseTodaysAllowance) {
    center().setRecentBreakDuration(300);
    center().setBreakDidStartAt(local(2024, 4, 30, 15, 0));
    center().setBreakWillEndAt(local(2024, 4, 30, 15, 30));
    center().setTodayBreakDuration(1800);
    EXPECT_EQ(center().remainBreakDuration(), 1800);
    EXPECT_TRUE(center().breakEnabled());

    // The widget's intent starts today's first break, of the chosen length.
    testsupport::inChildProcess([] {
        breakIntentStarts();
        return std::string();
    });
    EXPECT_EQ(center().currentBreakInterval(), platform::DateInterval(today(10, 0), today(10, 5)));
    EXPECT_EQ(center().todayBreakDuration(), 0);
    center().stopBreak();

    // And the control starts one of the chosen length, not of none.
    center().setBreakDidStartAt(local(2024, 4, 30, 15, 0));
    center().setTodayBreakDuration(1800);
    EXPECT_TRUE(center().startBreakFromControlCenter());
    EXPECT_EQ(center().currentBreakInterval(), platform::DateInterval(today(10, 0), today(10, 5)));
}

TEST_F(BreakTests, TheDayResetLeavesARunningBreakAlone) {
    clock->set(local(2024, 4, 30, 23, 50));
    addGroup("night", apps({"com.example.chat"}), {{local(2024, 4, 30, 22, 0), local(2024, 4, 30, 6, 0)}});
    center().startBreak(1800, true);
    clock->set(today(0, 5));
    center().updateTodayBreakDuration();
    EXPECT_TRUE(center().isBreaking());
    EXPECT_EQ(center().currentBreakInterval(), platform::DateInterval(local(2024, 4, 30, 23, 50), today(0, 20)));
    clock->set(today(0, 20));
    center().stopBreak();
    // Counted whole on the day it started; today starts afresh.
    EXPECT_EQ(center().todayBreakDuration(), 1800);
    EXPECT_EQ(center().remainBreakDuration(), 1800);
    center().updateTodayBreakDuration();
    EXPECT_EQ(center().todayBreakDuration(), 0);
}
