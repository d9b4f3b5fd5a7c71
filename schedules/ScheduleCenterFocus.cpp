// The legacy focus schedule's members of the schedule centre and the "Focus" store.
#include "platform/foundation/Log.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane {

void ScheduleCenter::updateFocusStore() {
    auto& store = ManagedSettingsStores::focusStore();
    const auto& selection = focusSchedule_.selectionToDiscourage;
    // Whether the system monitors the window is the whole decision: the monitor
    // extension's interval callbacks only repeat it.
    if (shared().deviceActivityCenter().schedule(focusSchedule_.activityName())) {
        store.setShieldApplications(selection.applicationTokens());
        store.setShieldApplicationCategories(
            platform::ShieldSettings::ActivityCategoryPolicy::specific(selection.categoryTokens()));
    } else {
        store.setShieldApplications(std::nullopt);
        store.setShieldApplicationCategories(std::nullopt);
    }
}

void ScheduleCenter::startMonitoringFocusSchedule() {
    // A failure shows to the caller as focusSchedule().isScheduled() staying false.
    (void)monitoringLegacySchedule(focusSchedule_);
}

void ScheduleCenter::stopMonitoringFocusSchedule() {
    stopMonitoringLegacySchedules({focusSchedule_});
}

std::optional<ScheduleCenter::MonitoringError> ScheduleCenter::monitoringLegacySchedule(
    const OldVersionSchedule& schedule) {
    try {
        deviceActivityCenter_.startMonitoring(schedule.activityName(), schedule.activitySchedule());
    } catch (const MonitoringError& error) {
        platform::SystemLog::write(platform::LogLevel::debug, error.recoverySuggestion());
        return error;
    } catch (const std::exception& error) {
        platform::SystemLog::write(platform::LogLevel::error,
                                   "cannot monitor " + schedule.id + ": " + std::string(error.what()));
        return std::nullopt;
    }
    if (schedule.id == OldVersionSchedule::focusScheduleID)
        updateFocusStore();
    else
        updateScreenTimeStore();
    objectWillChange_.send();
    return std::nullopt;
}

void ScheduleCenter::stopMonitoringLegacySchedules(const std::vector<OldVersionSchedule>& schedules) {
    if (schedules.empty()) return;
    std::vector<platform::DeviceActivityName> names;
    for (const auto& schedule : schedules) names.push_back(schedule.activityName());
    deviceActivityCenter_.stopMonitoring(names);
    if (schedules.size() == 1 && schedules.front().id == OldVersionSchedule::focusScheduleID)
        updateFocusStore();
    else
        updateScreenTimeStore();
    objectWillChange_.send();
}

}  // namespace dorvane
