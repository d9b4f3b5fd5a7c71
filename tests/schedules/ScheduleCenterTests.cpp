#include <gtest/gtest.h>

#include "ScheduleTestSupport.hpp"
#include "core/ChildProcess.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "shared/AppGroupKeys.hpp"

using namespace dorvane;
using platform::Date;
using Schedule = ScheduleGroup::Schedule;
using Policy = platform::ShieldSettings::ActivityCategoryPolicy;

namespace {
using ScheduleCenterTests = testsupport::ScheduleTest;

std::vector<std::string> idsOf(const std::vector<ScheduleGroup>& groups) {
    std::vector<std::string> ids;
    for (const auto& group : groups) ids.push_back(group.id);
    return ids;
}
}  // namespace

TEST_F(ScheduleCenterTests, AFreshSuiteGivesTheDefaults) {
    auto& c = center();
    EXPECT_TRUE(c.scheduleGroups().empty());
    EXPECT_TRUE(c.childSchedules().empty());
    EXPECT_EQ(c.focusSchedule().id, "Schedule.Focus");
    EXPECT_EQ(c.focusSchedule().start, today(0, 0));
    EXPECT_EQ(c.focusSchedule().end, today(23, 59, 59));
    EXPECT_TRUE(c.focusSchedule().selectionToDiscourage.applications.empty());
    EXPECT_TRUE(c.screenTimeSchedules().empty());
    EXPECT_EQ(c.breakDurationLimit(), 1800);
    EXPECT_EQ(c.breakDidStartAt(), Date::fromUnix(0));
    EXPECT_EQ(c.breakWillEndAt(), Date::fromUnix(60));
    EXPECT_EQ(c.todayBreakDuration(), 0);
    EXPECT_EQ(c.recentBreakDuration(), 60);
    EXPECT_FALSE(c.isBreaking());
    EXPECT_FALSE(c.currentBreakInterval());
    EXPECT_EQ(c.remainBreakDuration(), 1800);
    // Reading wrote nothing.
    EXPECT_TRUE(appGroupSuite()->dictionaryRepresentation().empty());
}

TEST_F(ScheduleCenterTests, GroupEditsKeepOrderAndAreStoredWhole) {
    auto& c = center();
    c.updateGroup(ScheduleGroup("a", "A", {}, {}));
    c.updateGroup(ScheduleGroup("b", "B", {}, {}));
    c.updateGroup(ScheduleGroup("c", "C", {}, {}));
    c.updateGroup(ScheduleGroup("b", "B renamed", apps({"com.example.chat"}), {}));
    EXPECT_EQ(idsOf(c.scheduleGroups()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(c.scheduleGroups()[1].name, "B renamed");
    EXPECT_EQ(ScheduleKeys::scheduleGroups().get(), c.scheduleGroups());

    // Deleting an unknown id changes nothing, not even the shields.
    platform::ManagedSettingsStore("ScreenTime").setShieldApplications(std::set<platform::ApplicationToken>{});
    int announcements = 0;
    auto subscription = c.objectWillChange().sink([&] { ++announcements; });
    c.deleteGroup(ScheduleGroup("zzz", "A", {}, {}));
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(shieldedApps(), std::set<platform::ApplicationToken>{});
    EXPECT_EQ(c.scheduleGroups().size(), 3u);
}

TEST_F(ScheduleCenterTests, DeletingAGroupStopsAndRemovesTheSchedulesItHas) {
    auto& c = center();
    auto work =
        addGroup("work", apps({"com.example.mail"}), {{today(9, 0), today(17, 0)}, {today(18, 0), today(19, 0)}});
    auto other = addGroup("other", {}, {{today(6, 0), today(7, 0)}});
    EXPECT_EQ(shieldedApps(),
              std::set<platform::ApplicationToken>{platform::ApplicationToken("token.com.example.mail")});
    work.scheduleIds.push_back("missing");
    c.deleteGroup(work);
    EXPECT_EQ(idsOf(c.scheduleGroups()), std::vector<std::string>{"other"});
    EXPECT_EQ(c.childSchedules().size(), 1u);
    EXPECT_EQ(ScheduleKeys::childSchedules().get().count("other.window0"), 1u);
    EXPECT_FALSE(c.deviceActivityCenter().schedule(platform::DeviceActivityName("work.window0")));
    EXPECT_FALSE(c.deviceActivityCenter().schedule(platform::DeviceActivityName("work.window1")));
    EXPECT_EQ(c.scheduledChildSchedules(), other.schedules());
    EXPECT_FALSE(shieldedApps());
}

TEST_F(ScheduleCenterTests, BreakValuesAnnounceLaterOnTheMainQueue) {
    int announcements = 0;
    auto subscription = center().objectWillChange().sink([&] { ++announcements; });
    center().setTodayBreakDuration(5);
    center().setBreakDurationLimit(900);
    center().setRecentBreakDuration(120);  // only stored
    center().setIsBreaking(false);         // only stored
    EXPECT_EQ(announcements, 0);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(announcements, 2);
    // Every access reads the suite: another process's value is seen at once.
    testsupport::inChildProcess([] {
        ScheduleCenter::shared().setBreakDurationLimit(600);
        return std::string();
    });
    EXPECT_EQ(center().breakDurationLimit(), 600);
    EXPECT_EQ(center().recentBreakDuration(), 120);
}

TEST_F(ScheduleCenterTests, AtMostFifteenChildSchedules) {
    std::map<std::string, Schedule> table;
    for (int i = 0; i < 14; ++i)
        table.emplace("s" + std::to_string(i), Schedule("s" + std::to_string(i), today(9, 0), today(10, 0), {}, "g"));
    center().setChildSchedules(table);
    EXPECT_TRUE(center().addNewScheduleEnabled());
    table.emplace("s14", Schedule("s14", today(9, 0), today(10, 0), {}, "g"));
    center().setChildSchedules(table);
    EXPECT_FALSE(center().addNewScheduleEnabled());
}

TEST_F(ScheduleCenterTests, ShieldsComeFromTheGroupsInForce) {
    // An apps-only group in force shields its apps and no category.
    addGroup("apps", apps({"com.example.a", "com.example.b"}), {{today(9, 0), today(11, 0)}});
    EXPECT_EQ(shieldedApps()->size(), 2u);
    EXPECT_FALSE(shieldedCategories());

    // A group with categories, in force, adds a specific category policy.
    platform::FamilyActivitySelection games;
    games.categories.insert(category("games"));
    games.applications.insert(app("com.example.a"));
    platform::ManagedSettingsStore("ScreenTime")
        .setShieldWebDomains(std::set<platform::WebDomainToken>{platform::WebDomainToken("w")});
    addGroup("games", games, {{today(8, 0), today(12, 0)}});
    EXPECT_EQ(shieldedApps()->size(), 2u);
    EXPECT_EQ(shieldedCategories(), Policy::specific({platform::ActivityCategoryToken("games")}));

    // A group not in force shields nothing; web domains are never touched.
    addGroup("evening", apps({"com.example.c"}), {{today(20, 0), today(21, 0)}});
    EXPECT_EQ(shieldedApps()->count(platform::ApplicationToken("token.com.example.c")), 0u);
    EXPECT_TRUE(platform::ManagedSettingsStore("ScreenTime").shieldWebDomains());

    auto ongoing = center().getOngoingGroups();
    ASSERT_EQ(ongoing->groups.size(), 2u);
    EXPECT_EQ(ongoing->groups[0].group.id, "apps");
    EXPECT_EQ(ongoing->blockedApps().size(), 2u);

    // When the windows are over, the monitor's recomputation lifts the shields.
    clock->set(today(12, 30));
    center().updateScreenTimeStore();
    EXPECT_FALSE(shieldedApps());
    EXPECT_FALSE(shieldedCategories());
    EXPECT_TRUE(center().getOngoingGroups()->groups.empty());
    EXPECT_FALSE(center().getOngoingGroups()->blockedAppTokens());
    EXPECT_FALSE(center().getOngoingGroups()->blockedCategoryTokens());
    EXPECT_FALSE(center().getOngoingGroups()->closestTimeRange());
}

TEST_F(ScheduleCenterTests, ClosestTimeRangeLiesBetweenTheNearestEdges) {
    addGroup("long", {}, {{today(9, 0), today(12, 0)}});
    addGroup("short", {}, {{today(10, 0), today(11, 0)}});
    struct Case {
        Date now;
        std::optional<OngoingGroups::TimeRange> range;
    } cases[] = {
        {today(10, 30), OngoingGroups::TimeRange{today(10, 0), today(11, 0)}},
        {today(11, 30), OngoingGroups::TimeRange{today(9, 0), today(12, 0)}},
        {today(9, 0), std::nullopt},  // the earliest edge: nothing before it
        {today(10, 0), OngoingGroups::TimeRange{today(9, 0), today(10, 0)}},
    };
    for (const auto& c : cases) {
        clock->set(c.now);
        EXPECT_EQ(center().getOngoingGroups()->closestTimeRange(), c.range) << c.now.description();
    }
    // Two identical windows give that window.
    addGroup("same", {}, {{today(9, 0), today(12, 0)}});
    clock->set(today(11, 30));
    EXPECT_EQ(center().getOngoingGroups()->closestTimeRange(), (OngoingGroups::TimeRange{today(9, 0), today(12, 0)}));
}

TEST_F(ScheduleCenterTests, MonitoringErrorsChangeNothing) {
    platform::AuthorizationCenter::setAuthorizationStatus(platform::AuthorizationStatus::denied);
    int announcements = 0;
    auto subscription = center().objectWillChange().sink([&] { ++announcements; });
    auto error = center().monitoringSchedule(Schedule("s", today(9, 0), today(11, 0), {}, "g"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), platform::DeviceActivityCenter::MonitoringError::Code::unauthorized);
    EXPECT_EQ(announcements, 0);
    EXPECT_TRUE(center().deviceActivityCenter().activities().empty());
    EXPECT_FALSE(shieldedApps());
    center().stopMonitoringSchedules({});
    EXPECT_EQ(announcements, 0);
}

TEST_F(ScheduleCenterTests, AuthorisationByStatusOrByProbe) {
    auto& c = center();
    EXPECT_TRUE(c.authorized());
    // From iOS 16.1 the status decides, and no probe is registered.
    platform::AuthorizationCenter::setAuthorizationStatus(platform::AuthorizationStatus::notDetermined);
    EXPECT_FALSE(c.authorized());
    EXPECT_TRUE(c.deviceActivityCenter().activities().empty());
    // Before, registering the probe tells; it stays registered.
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{16, 0, 0});
    EXPECT_FALSE(c.authorized());
    EXPECT_TRUE(c.deviceActivityCenter().activities().empty());

    // Asking: the completion comes on the main queue with the outcome.
    std::vector<bool> answers;
    platform::AuthorizationCenter::setRequestAnswer(platform::FamilyControlsError::Code::authorizationCanceled);
    c.requestAuthorization([&](bool granted) {
        EXPECT_TRUE(platform::RunLoop::isMainThread());
        answers.push_back(granted);
    });
    platform::RunLoop::main().runUntil([&] { return answers.size() == 1; }, 10);
    platform::AuthorizationCenter::setRequestAnswer(std::nullopt);
    c.requestAuthorization([&](bool granted) { answers.push_back(granted); });
    platform::RunLoop::main().runUntil([&] { return answers.size() == 2; }, 10);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(c.authorized());
}

TEST_F(ScheduleCenterTests, LoadingPicksUpOtherProcessesAndWritesNothingBack) {
    auto& c = center();
    c.updateGroup(ScheduleGroup("old", "Old", {}, {}));
    testsupport::inChildProcess([] {
        ScheduleKeys::scheduleGroups().set({ScheduleGroup("new", "New", {}, {})});
        std::vector<ScheduleCenter::OldVersionSchedule> legacy = {OldVersionSchedule::defaultFocusSchedule()};
        appGroupSuite()->set("Dorvane.screenTimeSchedules",
                             platform::dataFromString(platform::encodeToJSONString(legacy)));
        return std::string();
    });
    c.loadSchedules();
    EXPECT_EQ(idsOf(c.scheduleGroups()), std::vector<std::string>{"new"});
    EXPECT_TRUE(c.screenTimeSchedules().empty());
}

TEST_F(ScheduleCenterTests, LoadingNeverOverwritesWhatAnotherProcessWroteMeanwhile) {
    auto& c = center();
    c.updateGroup(ScheduleGroup("mine", "Mine", {}, {}));
    // Another process writes newer groups while this one is loading.
    bool written = false;
    auto subscription = c.objectWillChange().sink([&] {
        if (written) return;
        written = true;
        testsupport::inChildProcess([] {
            ScheduleKeys::scheduleGroups().set({ScheduleGroup("newer", "Newer", {}, {})});
            return std::string();
        });
    });
    c.loadSchedules();
    EXPECT_EQ(idsOf(ScheduleKeys::scheduleGroups().get()), std::vector<std::string>{"newer"});

    // A stored list this process cannot read is not replaced by the default.
    appGroupSuite()->set("Dorvane.childSchedules", std::string("from a newer version"));
    c.loadSchedules();
    EXPECT_TRUE(c.childSchedules().empty());
    auto kept = appGroupSuite()->object("Dorvane.childSchedules");
    ASSERT_TRUE(kept && kept->stringValue());
    EXPECT_EQ(*kept->stringValue(), "from a newer version");
}

TEST_F(ScheduleCenterTests, ReloadsTheBlockingWidgetsAndTheControlBySystem) {
    struct Case {
        int major;
        std::vector<std::string> kinds;
    } cases[] = {
        {15, {}},
        {17, {"Quellane.Widget", "LockScreen.Quellane"}},
        {18, {"Quellane.Widget", "LockScreen.Quellane", "app.dorvane.Control.Quellane"}},
    };
    for (const auto& c : cases) {
        platform::WidgetCenter::clearReloadRequests();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{c.major, 0, 0});
        WidgetCenter::refreshQuellaneWidget();
        std::vector<std::string> kinds;
        for (const auto& request : platform::WidgetCenter::reloadRequests())
            kinds.push_back(request.kind.value_or("*"));
        EXPECT_EQ(kinds, c.kinds) << c.major;
    }
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{15, 7, 0});
    EXPECT_FALSE(ScheduleAvailability::isAvailable());
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{16, 0, 0});
    EXPECT_TRUE(ScheduleAvailability::isAvailable());
}
