#include "schedules/ScheduleCenter.hpp"

#include <algorithm>
#include <memory>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane {

using platform::Date;

ScheduleCenter& ScheduleCenter::shared() {
    // Made on first use, and again after a process reset (its copies of the suite
    // belong to the root it was made on). Never destroyed: the break watcher may fire
    // while the process exits.
    static auto* center = [] {
        auto* slot = new std::unique_ptr<ScheduleCenter>;
        platform::ProcessReset::add([slot] {
            if (*slot && (*slot)->breakTimer_) (*slot)->breakTimer_->invalidate();
            slot->reset();
        });
        return slot;
    }();
    if (!*center) center->reset(new ScheduleCenter());
    return **center;
}

ScheduleCenter::ScheduleCenter()
    : testSchedule_(authorizationCheckerID, Date::now() - 840, Date::now() + 60, RepeatingDays::allCases(), ""),
      scheduleGroups_(ScheduleKeys::scheduleGroups().get()),
      childSchedules_(ScheduleKeys::childSchedules().get()),
      focusSchedule_(ScheduleKeys::focusSchedule().get()),
      screenTimeSchedules_(ScheduleKeys::screenTimeSchedules().get()) {}

void ScheduleCenter::setScheduleGroups(std::vector<ScheduleGroup> groups) {
    objectWillChange_.send();
    scheduleGroups_ = std::move(groups);
    ScheduleKeys::scheduleGroups().set(scheduleGroups_);
}

void ScheduleCenter::setChildSchedules(std::map<std::string, Schedule> schedules) {
    objectWillChange_.send();
    childSchedules_ = std::move(schedules);
    ScheduleKeys::childSchedules().set(childSchedules_);
}

void ScheduleCenter::setFocusSchedule(OldVersionSchedule schedule) {
    objectWillChange_.send();
    focusSchedule_ = std::move(schedule);
    ScheduleKeys::focusSchedule().set(focusSchedule_);
}

void ScheduleCenter::setScreenTimeSchedules(std::vector<OldVersionSchedule> schedules) {
    objectWillChange_.send();
    screenTimeSchedules_ = std::move(schedules);
    ScheduleKeys::screenTimeSchedules().set(screenTimeSchedules_);
}

void ScheduleCenter::loadSchedules() {
    // Assigned without writing back: another process may have written newer
    // values between our read and a write, and ours would undo them.
    objectWillChange_.send();
    scheduleGroups_ = ScheduleKeys::scheduleGroups().get();
    objectWillChange_.send();
    childSchedules_ = ScheduleKeys::childSchedules().get();
    objectWillChange_.send();
    focusSchedule_ = ScheduleKeys::focusSchedule().get();
}

void ScheduleCenter::reload() {
    objectWillChange_.send();
}

void ScheduleCenter::editGroups(const std::function<void()>& body) {
    // Beside the suite that keeps the table; a file of its own, never the database.
    const auto& suite = ScheduleKeys::scheduleGroups().suite();
    platform::PrivateFiles::createFolders(suite->path().parent_path());
    // Every waiter is another add or remove of a few writes: wait for all of them.
    constexpr double waitSeconds = 300;
    platform::FileLock::exclusively(
        suite->path().parent_path() / "Dorvane.scheduleGroups.lock",
        [&] {
            loadSchedules();
            body();
        },
        waitSeconds);
}

void ScheduleCenter::updateGroup(const ScheduleGroup& group) {
    auto groups = scheduleGroups_;
    auto same = std::find_if(groups.begin(), groups.end(), [&](const ScheduleGroup& g) { return g.id == group.id; });
    if (same != groups.end())
        *same = group;
    else
        groups.push_back(group);
    setScheduleGroups(std::move(groups));
}

void ScheduleCenter::deleteGroup(const ScheduleGroup& given) {
    // A copy: the caller may hand in one of our own groups, which the new list
    // below replaces.
    const ScheduleGroup group = given;
    auto groups = scheduleGroups_;
    auto same = std::find_if(groups.begin(), groups.end(), [&](const ScheduleGroup& g) { return g.id == group.id; });
    if (same == groups.end()) return;
    groups.erase(same);
    setScheduleGroups(std::move(groups));
    stopMonitoringSchedules(group.schedules());
    auto table = childSchedules_;
    for (const auto& id : group.scheduleIds) table.erase(id);
    setChildSchedules(std::move(table));
    updateScreenTimeStore();
}

bool ScheduleCenter::addNewScheduleEnabled() const {
    return childSchedules_.size() < maxChildSchedulesCount;
}

std::vector<ScheduleGroup::Schedule> ScheduleCenter::scheduledChildSchedules() const {
    std::vector<Schedule> scheduled;
    for (const auto& [id, schedule] : shared().childSchedules())
        if (deviceActivityCenter_.schedule(platform::DeviceActivityName(schedule.id))) scheduled.push_back(schedule);
    return scheduled;
}

bool ScheduleCenter::authorized() {
    if (platform::AuthorizationCenter::shared().authorizationStatus() == platform::AuthorizationStatus::approved)
        return true;
    if (platform::SystemInfo::isAtLeast(16, 1)) return false;
    // Earlier systems report no status to an app: registering the probe tells.
    auto error = monitoringSchedule(testSchedule_);
    return !error || error->code() != MonitoringError::Code::unauthorized;
}

void ScheduleCenter::requestAuthorization(std::function<void(bool)> completion) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(completion));
    platform::AuthorizationCenter::shared()
        .requestAuthorization(platform::FamilyControlsMember::individual)
        .done([shared] { (*shared)(ScheduleCenter::shared().authorized()); })
        .catchError([shared](std::exception_ptr) { (*shared)(false); });
}

std::optional<ScheduleCenter::MonitoringError> ScheduleCenter::monitoringSchedule(const Schedule& schedule) {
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
    updateScreenTimeStore();
    objectWillChange_.send();
    return std::nullopt;
}

void ScheduleCenter::stopMonitoringSchedule(const Schedule& schedule) {
    stopMonitoringSchedules({schedule});
}

void ScheduleCenter::stopMonitoringSchedules(const std::vector<Schedule>& schedules) {
    if (schedules.empty()) return;
    std::vector<platform::DeviceActivityName> names;
    for (const auto& schedule : schedules) names.push_back(schedule.activityName());
    deviceActivityCenter_.stopMonitoring(names);
    updateScreenTimeStore();
    objectWillChange_.send();
}

std::shared_ptr<const OngoingGroups> ScheduleCenter::getOngoingGroups() const {
    return getOngoingGroups(ScheduleWindow::Moment::now());
}

std::shared_ptr<const OngoingGroups> ScheduleCenter::getOngoingGroups(const ScheduleWindow::Moment& moment) const {
    std::vector<OngoingGroups::Pair> pairs;
    for (const auto& group : scheduleGroups_) {
        auto ongoing = group.ongoingSchedules(moment);
        if (!ongoing.empty()) pairs.push_back({group, std::move(ongoing)});
    }
    return std::make_shared<const OngoingGroups>(std::move(pairs));
}

void ScheduleCenter::updateScreenTimeStore() {
    auto ongoing = getOngoingGroups();
    if (ongoing->groups.empty()) stopBreak();
    auto& store = ManagedSettingsStores::screenTimeStore();
    if (isBreaking()) {
        store.setShieldApplications(std::nullopt);
        store.setShieldApplicationCategories(std::nullopt);
        return;
    }
    store.setShieldApplications(ongoing->blockedAppTokens());
    if (auto categories = ongoing->blockedCategoryTokens())
        store.setShieldApplicationCategories(platform::ShieldSettings::ActivityCategoryPolicy::specific(*categories));
    else
        store.setShieldApplicationCategories(std::nullopt);
}

}  // namespace dorvane
