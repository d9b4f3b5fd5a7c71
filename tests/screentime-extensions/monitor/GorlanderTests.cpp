#include <gtest/gtest.h>

#include "platform/foundation/SystemInfo.hpp"
#include "platform/screentime/DeviceActivityDriver.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "schedules/ScheduleTestSupport.hpp"
#include "screentime-extensions/monitor/Gorlander.hpp"

using dorvane::Gorlander;
using platform::DeviceActivityName;

class GorlanderTests : public testsupport::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
        addGroup("work", apps({"mail", "chat"}), {{today(9, 0), today(17, 0)}});
    }
    static std::vector<std::string> reloadKinds() {
        std::vector<std::string> kinds;
        for (const auto& request : platform::WidgetCenter::reloadRequests())
            kinds.push_back(request.kind.value_or("*"));
        return kinds;
    }
    static const std::vector<std::string>& quellaneKinds() {
        static const std::vector<std::string> kinds{"Quellane.Widget", "LockScreen.Quellane",
                                                    "app.dorvane.Control.Quellane"};
        return kinds;
    }
};

TEST_F(GorlanderTests, TheBreaksEndStopsItFirstAndTheShieldsStandAgain) {
    center().startBreak(300, false);
    ASSERT_EQ(shieldedApps(), std::nullopt);
    clock->advance(300);
    platform::WidgetCenter::clearReloadRequests();
    Gorlander().intervalDidEnd(DeviceActivityName("Quellane.BreakSchedule"));
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 300);
    EXPECT_FALSE(center().isBreakScheduled());
    EXPECT_EQ(shieldedApps()->size(), 2u);
    // stopBreak() reloads, then the callback's own reload.
    auto expected = quellaneKinds();
    expected.insert(expected.end(), quellaneKinds().begin(), quellaneKinds().end());
    EXPECT_EQ(reloadKinds(), expected);

    // Again, after the break was stopped elsewhere: no totals change.
    Gorlander().intervalDidEnd(DeviceActivityName("Quellane.BreakSchedule"));
    EXPECT_EQ(center().todayBreakDuration(), 300);
    EXPECT_EQ(shieldedApps()->size(), 2u);
}

TEST_F(GorlanderTests, OtherNamesOnlyReload) {
    center().startBreak(300, false);
    struct Case {
        const char* name;
        bool start;
    } cases[] = {
        {"Quellane.BreakSchedule", true},    // the start of the break's window
        {"work.window0", false},             // a group's window
        {"Schedule.Focus", false},           // the legacy focus schedule
        {"quellane.breakschedule", false},   // letter case
        {"Quellane.BreakSchedule ", false},  // a trailing blank
        {"AuthorizationChecker", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WidgetCenter::clearReloadRequests();
        if (c.start)
            Gorlander().intervalDidStart(DeviceActivityName(c.name));
        else
            Gorlander().intervalDidEnd(DeviceActivityName(c.name));
        EXPECT_TRUE(center().isBreaking());
        EXPECT_EQ(center().todayBreakDuration(), 0);
        EXPECT_EQ(shieldedApps(), std::nullopt);  // lifted while the break runs
        EXPECT_EQ(reloadKinds(), quellaneKinds());
    }
}

TEST_F(GorlanderTests, EveryEdgeAppliesBothStoresFromTheSuite) {
    // The focus schedule is stored and monitored without its store being set, and
    // another process changed the groups behind this process's centre; the monitor
    // shields what the suite now says.
    auto focus = dorvane::OldVersionSchedule::defaultFocusSchedule();
    focus.selectionToDiscourage = apps({"game"});
    center().setFocusSchedule(focus);
    center().deviceActivityCenter().startMonitoring(focus.activityName(), focus.activitySchedule());
    auto groups = center().scheduleGroups();
    groups.front().selection = apps({"news"});
    dorvane::ScheduleKeys::scheduleGroups().set(groups);

    Gorlander().intervalDidStart(DeviceActivityName("work.window0"));
    EXPECT_EQ(shieldedApps(), (std::set<platform::ApplicationToken>{platform::ApplicationToken("token.news")}));
    EXPECT_EQ(dorvane::ManagedSettingsStores::focusStore().shieldApplications(),
              (std::set<platform::ApplicationToken>{platform::ApplicationToken("token.game")}));

    // The end of the last group's window while a break runs: the centre ends the break.
    center().startBreak(300, false);
    clock->set(today(17, 0, 1));
    Gorlander().intervalDidEnd(DeviceActivityName("work.window0"));
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(shieldedApps(), std::nullopt);
}

TEST_F(GorlanderTests, ThresholdAndWarningCallbacksDoNothing) {
    center().startBreak(300, false);
    auto suite = platform::UserDefaults::suite("group.app.dorvane")->dictionaryRepresentation();
    auto shields = shieldedApps();
    platform::WidgetCenter::clearReloadRequests();
    Gorlander monitor;
    const DeviceActivityName brk("Quellane.BreakSchedule");
    const platform::DeviceActivityEventName event("usage");
    monitor.eventDidReachThreshold(event, brk);
    monitor.intervalWillStartWarning(brk);
    monitor.intervalWillEndWarning(brk);
    monitor.eventWillReachThresholdWarning(event, brk);
    EXPECT_EQ(platform::UserDefaults::suite("group.app.dorvane")->dictionaryRepresentation(), suite);
    EXPECT_EQ(shieldedApps(), shields);
    EXPECT_TRUE(reloadKinds().empty());
}

TEST_F(GorlanderTests, TheSystemWakesTheMonitorInItsOwnProcessWhenTheBreakEnds) {
    center().startBreak(120, true);
    // The window began before it was registered: its start is delivered at once.
    auto first = platform::DeviceActivityDriver::deliverDueCallbacks([] { return std::make_unique<Gorlander>(); },
                                                                     platform::DeviceActivityDriver::Process::separate);
    // (The group's window, in force too, has its start delivered beside it.)
    std::vector<platform::DeviceActivityCallback> breakCallbacks;
    for (const auto& callback : first)
        if (callback.name.rawValue == "Quellane.BreakSchedule") breakCallbacks.push_back(callback);
    ASSERT_EQ(breakCallbacks.size(), 1u);
    EXPECT_EQ(breakCallbacks[0].kind, platform::DeviceActivityCallback::Kind::intervalDidStart);
    EXPECT_EQ(breakCallbacks[0].date, center().breakDidStartAt());
    EXPECT_TRUE(center().isBreaking());
    clock->advance(120);
    auto callbacks = platform::DeviceActivityDriver::deliverDueCallbacks(
        [] { return std::make_unique<Gorlander>(); }, platform::DeviceActivityDriver::Process::separate);
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].kind, platform::DeviceActivityCallback::Kind::intervalDidEnd);
    // What the other process did is seen here through the suite and the stores.
    EXPECT_FALSE(center().isBreaking());
    EXPECT_EQ(center().todayBreakDuration(), 120);
    EXPECT_EQ(shieldedApps()->size(), 2u);
    EXPECT_FALSE(center().isBreakScheduled());
}
