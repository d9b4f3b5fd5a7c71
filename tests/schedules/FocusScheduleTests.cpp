#include <gtest/gtest.h>

#include "ScheduleTestSupport.hpp"

using namespace dorvane;
using platform::ApplicationToken;
using Policy = platform::ShieldSettings::ActivityCategoryPolicy;

namespace {
class FocusScheduleTests : public testsupport::ScheduleTest {
protected:
    static platform::ManagedSettingsStore& focusStore() { return ManagedSettingsStores::focusStore(); }
    // The focus schedule from 9:00 to 10:30 with one app and one category.
    static OldVersionSchedule focusWithSelection() {
        auto focus = center().focusSchedule();
        focus.start = today(9, 0);
        focus.end = today(10, 30);
        focus.selectionToDiscourage = apps({"com.example.video"});
        focus.selectionToDiscourage.categories.insert(category("c-games"));
        return focus;
    }
    static std::set<ApplicationToken> videoToken() { return {ApplicationToken("token.com.example.video")}; }
    void SetUp() override {
        ScheduleTest::SetUp();
        subscription = center().objectWillChange().sink([this] { ++announcements; });
    }
    void TearDown() override {
        subscription.reset();
        ScheduleTest::TearDown();
    }
    int announcements = 0;
    std::unique_ptr<platform::ObservableObjectPublisher::Subscription> subscription;
};
}  // namespace

TEST_F(FocusScheduleTests, StartingShieldsTheSelectionAtOnceAndStoppingClearsIt) {
    center().setFocusSchedule(focusWithSelection());
    announcements = 0;
    center().startMonitoringFocusSchedule();
    EXPECT_TRUE(center().focusSchedule().isScheduled());
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(focusStore().shieldApplications(), videoToken());
    EXPECT_EQ(focusStore().shieldApplicationCategories(),
              Policy::specific({platform::ActivityCategoryToken("c-games")}));
    // The groups' store is not this one.
    EXPECT_FALSE(shieldedApps());

    center().stopMonitoringFocusSchedule();
    EXPECT_FALSE(center().focusSchedule().isScheduled());
    EXPECT_EQ(announcements, 2);
    EXPECT_FALSE(focusStore().shieldApplications());
    EXPECT_FALSE(focusStore().shieldApplicationCategories());
}

TEST_F(FocusScheduleTests, TheStoreFollowsMonitoringNotTheTimeOfDay) {
    center().startMonitoringFocusSchedule();
    // The default focus schedule has an empty selection: empty shields, not none.
    EXPECT_EQ(focusStore().shieldApplications(), std::set<ApplicationToken>{});
    EXPECT_EQ(focusStore().shieldApplicationCategories(), Policy::specific({}));
    // A changed selection takes effect at the next update, even outside the window.
    center().setFocusSchedule(focusWithSelection());
    clock->set(today(20, 0));
    center().updateFocusStore();
    EXPECT_EQ(focusStore().shieldApplications(), videoToken());

    // Not monitored: both shields go; web domains set by anything else stay.
    const std::set<platform::WebDomainToken> domains{platform::WebDomainToken("w-news")};
    focusStore().setShieldWebDomains(domains);
    center().deviceActivityCenter().stopMonitoring({platform::DeviceActivityName("Schedule.Focus")});
    center().updateFocusStore();
    EXPECT_FALSE(focusStore().shieldApplications());
    EXPECT_FALSE(focusStore().shieldApplicationCategories());
    EXPECT_EQ(focusStore().shieldWebDomains(), domains);
}

TEST_F(FocusScheduleTests, OtherLegacyWindowsRefreshTheGroupsStore) {
    addGroup("work", apps({"com.example.mail"}), {{today(9, 0), today(11, 0)}});
    const auto groupShield = shieldedApps();
    ASSERT_TRUE(groupShield);
    // Something else in the "ScreenTime" store is replaced by the groups' shields
    // when a legacy window other than the focus schedule is registered.
    ManagedSettingsStores::screenTimeStore().setShieldApplications(std::nullopt);
    OldVersionSchedule other("Legacy.Other", today(12, 0), today(13, 0), apps({"com.example.x"}),
                             RepeatingDays::allCases());
    EXPECT_FALSE(center().monitoringLegacySchedule(other));
    EXPECT_EQ(shieldedApps(), groupShield);
    EXPECT_FALSE(focusStore().shieldApplications());

    // Stopping the focus schedule together with another refreshes only the groups'
    // store: the focus shield stays until the next focus update.
    center().setFocusSchedule(focusWithSelection());
    center().startMonitoringFocusSchedule();
    ManagedSettingsStores::screenTimeStore().setShieldApplications(std::nullopt);
    announcements = 0;
    center().stopMonitoringLegacySchedules({center().focusSchedule(), other});
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(center().focusSchedule().isScheduled());
    EXPECT_FALSE(other.isScheduled());
    EXPECT_EQ(shieldedApps(), groupShield);
    EXPECT_EQ(focusStore().shieldApplications(), videoToken());
    center().updateFocusStore();
    EXPECT_FALSE(focusStore().shieldApplications());

    // An empty list does nothing at all.
    center().stopMonitoringLegacySchedules({});
    EXPECT_EQ(announcements, 1);
}

TEST_F(FocusScheduleTests, AFailedStartChangesNothing) {
    center().setFocusSchedule(focusWithSelection());
    platform::DeviceActivityCenter::setInjectedMonitoringError(
        platform::DeviceActivityCenter::MonitoringError::Code::excessiveActivities);
    announcements = 0;
    auto error = center().monitoringLegacySchedule(center().focusSchedule());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), platform::DeviceActivityCenter::MonitoringError::Code::excessiveActivities);
    center().startMonitoringFocusSchedule();  // returns normally
    EXPECT_FALSE(center().focusSchedule().isScheduled());
    EXPECT_EQ(announcements, 0);
    EXPECT_FALSE(focusStore().shieldApplications());
    platform::DeviceActivityCenter::setInjectedMonitoringError(std::nullopt);
}
