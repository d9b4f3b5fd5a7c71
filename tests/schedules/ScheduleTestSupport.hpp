#pragma once
// A fresh container root, virtual clock and region per test for the blocking
// library, with the app authorised; groups made and monitored as the phone
// application makes them; and a small monitor extension that reacts to window
// edges as the real one does.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "platform/screentime/DeviceActivityDriver.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"
#include "support/TestSupport.hpp"

namespace testsupport {

class ScheduleTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
        platform::Locale::setCurrent(platform::Locale("en_US"));
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{17, 0, 0});
        platform::AuthorizationCenter::setAuthorizationStatus(platform::AuthorizationStatus::approved);
        // Wednesday 1 May 2024, 10:00 in Berlin.
        clock->set(local(2024, 5, 1, 10, 0));
    }
    void TearDown() override {
        platform::TimeZone::setCurrent(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }

    static platform::Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        platform::Calendar::DateComponents c;
        c.year = year;
        c.month = month;
        c.day = day;
        c.hour = hour;
        c.minute = minute;
        c.second = second;
        return platform::Calendar::current().dateFrom(c).value();
    }
    // Today (1 May 2024) at that clock time.
    static platform::Date today(int hour, int minute, int second = 0) {
        return local(2024, 5, 1, hour, minute, second);
    }

    static dorvane::ScheduleCenter& center() { return dorvane::ScheduleCenter::shared(); }

    static platform::Application app(const std::string& bundleId) {
        return {platform::ApplicationToken("token." + bundleId), bundleId, std::nullopt};
    }
    static platform::ActivityCategory category(const std::string& token) {
        return {platform::ActivityCategoryToken(token)};
    }
    static platform::FamilyActivitySelection apps(std::vector<std::string> bundleIds) {
        platform::FamilyActivitySelection selection;
        for (const auto& id : bundleIds) selection.applications.insert(app(id));
        return selection;
    }

    // A group with one window per pair of times, every day unless days are given;
    // stored and monitored through the centre as the phone application does it.
    static dorvane::ScheduleGroup addGroup(
        const std::string& id, platform::FamilyActivitySelection selection,
        std::vector<std::pair<platform::Date, platform::Date>> windows,
        std::vector<dorvane::RepeatingDays> days = dorvane::RepeatingDays::allCases()) {
        std::vector<std::string> ids;
        auto table = center().childSchedules();
        std::vector<dorvane::ScheduleGroup::Schedule> schedules;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            std::string scheduleId = id + ".window" + std::to_string(i);
            ids.push_back(scheduleId);
            dorvane::ScheduleGroup::Schedule schedule(scheduleId, windows[i].first, windows[i].second, days, id);
            table.insert_or_assign(scheduleId, schedule);
            schedules.push_back(schedule);
        }
        dorvane::ScheduleGroup group(id, id, std::move(selection), ids);
        center().setChildSchedules(table);
        center().updateGroup(group);
        for (const auto& schedule : schedules) {
            EXPECT_FALSE(center().monitoringSchedule(schedule));
        }
        return group;
    }

    static std::optional<std::set<platform::ApplicationToken>> shieldedApps() {
        return dorvane::ManagedSettingsStores::screenTimeStore().shieldApplications();
    }
    static std::optional<platform::ShieldSettings::ActivityCategoryPolicy> shieldedCategories() {
        return dorvane::ManagedSettingsStores::screenTimeStore().shieldApplicationCategories();
    }
};

// What the monitor extension does at the edges of every monitored window.
class TestMonitor : public platform::DeviceActivityMonitor {
public:
    void intervalDidStart(const platform::DeviceActivityName&) override { refresh(); }
    void intervalDidEnd(const platform::DeviceActivityName& name) override {
        if (name.rawValue == dorvane::ScheduleGroup::Schedule::breakScheduleID)
            dorvane::ScheduleCenter::shared().stopBreak();
        refresh();
    }

private:
    static void refresh() {
        auto& center = dorvane::ScheduleCenter::shared();
        center.loadSchedules();
        center.updateScreenTimeStore();
        dorvane::WidgetCenter::refreshQuellaneWidget();
    }
};

inline std::vector<platform::DeviceActivityCallback> runMonitorExtension(
    platform::DeviceActivityDriver::Process process = platform::DeviceActivityDriver::Process::separate) {
    return platform::DeviceActivityDriver::deliverDueCallbacks([] { return std::make_unique<TestMonitor>(); }, process);
}

}  // namespace testsupport
