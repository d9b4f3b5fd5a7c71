#pragma once
// The one owner of blocking state in a process: the schedule groups, their child
// schedules and the legacy focus schedule (copies of the app-group suite, read
// when the centre is made and by loadSchedules(), written whole after every
// change), device-activity monitoring, the "ScreenTime" shields of the groups in
// force, authorisation, and breaks within a daily allowance (whose values live
// only in the suite, read and written on every access). Each process makes its
// own centre on first use; centres meet only through the suite, the system's
// monitoring and the managed-settings stores, and the last writer wins.
//
// Not thread-safe: use the centre from one thread (the main thread wherever a
// break watcher runs). The break watcher fires on the main run loop; the break
// setters announce on the main queue.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/screentime/DeviceActivityCenter.hpp"
#include "platform/ui/ObservableObject.hpp"
#include "schedules/NextGroupSchedule.hpp"
#include "schedules/OldVersionSchedule.hpp"
#include "schedules/OngoingGroups.hpp"
#include "schedules/RepeatingDays.hpp"
#include "schedules/ScheduleBreakLiveActivity.hpp"
#include "schedules/ScheduleGroup.hpp"

namespace dorvane {

class ScheduleCenter {
public:
    using RepeatingDays = dorvane::RepeatingDays;
    using OldVersionSchedule = dorvane::OldVersionSchedule;
    using OngoingGroups = dorvane::OngoingGroups;
    using NextGroupSchedule = dorvane::NextGroupSchedule;
    using Schedule = ScheduleGroup::Schedule;
    using MonitoringError = platform::DeviceActivityCenter::MonitoringError;

    static constexpr std::size_t maxChildSchedulesCount = 15;
    static constexpr const char* authorizationCheckerID = "AuthorizationChecker";

    // The process's centre, made on first use.
    static ScheduleCenter& shared();

    ScheduleCenter(const ScheduleCenter&) = delete;
    ScheduleCenter& operator=(const ScheduleCenter&) = delete;

    // Told before the centre's observable state changes.
    platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }
    const platform::DeviceActivityCenter& deviceActivityCenter() const { return deviceActivityCenter_; }
    platform::DeviceActivityCenter& deviceActivityCenter() { return deviceActivityCenter_; }

    // --- Published fields: each setter announces, stores and writes the whole
    // field to its key.
    const std::vector<ScheduleGroup>& scheduleGroups() const { return scheduleGroups_; }
    void setScheduleGroups(std::vector<ScheduleGroup> groups);
    const std::map<std::string, Schedule>& childSchedules() const { return childSchedules_; }
    void setChildSchedules(std::map<std::string, Schedule> schedules);
    const OldVersionSchedule& focusSchedule() const { return focusSchedule_; }
    void setFocusSchedule(OldVersionSchedule schedule);
    const std::vector<OldVersionSchedule>& screenTimeSchedules() const { return screenTimeSchedules_; }
    void setScreenTimeSchedules(std::vector<OldVersionSchedule> schedules);

    // Rereads the groups, the child schedules and the focus schedule from the
    // suite and announces them. Writes nothing back, so a process never
    // overwrites what another wrote since. The legacy list is not reread.
    void loadSchedules();
    // Announces a change at once.
    void reload();
    // Runs body as one step for every process that edits the group table through
    // it: the groups and child schedules are reread first, and no other process's
    // editGroups() runs until body ends, so what body decides from them (a name
    // still free, room for one more schedule) still holds when it writes. For the
    // phone application's edits; readers need not take it. Throws
    // platform::FileLock::Error when another process keeps the table for too long.
    void editGroups(const std::function<void()>& body);

    // --- Groups.
    // Replaces the stored group with the same id in its place, or appends it.
    void updateGroup(const ScheduleGroup& group);
    // Removes the group with that id, stops monitoring its schedules, removes
    // them and recomputes the shields; nothing when no group has the id.
    void deleteGroup(const ScheduleGroup& group);
    // Fewer than maxChildSchedulesCount child schedules over all groups.
    bool addNewScheduleEnabled() const;
    // The child schedules that the system monitors now.
    std::vector<Schedule> scheduledChildSchedules() const;

    // --- Authorisation.
    bool authorized();
    // Asks the person; the completion runs later on the main queue with
    // authorized(), or false when the request failed.
    void requestAuthorization(std::function<void(bool)> completion);

    // --- Monitoring.
    // Registers the window; on success recomputes the shields and announces. The
    // error otherwise (its recovery suggestion logged), and nothing changes.
    std::optional<MonitoringError> monitoringSchedule(const Schedule& schedule);
    void stopMonitoringSchedule(const Schedule& schedule);
    // Nothing for an empty list; otherwise removes them, recomputes the shields
    // and announces.
    void stopMonitoringSchedules(const std::vector<Schedule>& schedules);

    // --- Shields.
    // The groups in force now, each with its schedules in force, in group order.
    std::shared_ptr<const OngoingGroups> getOngoingGroups() const;
    std::shared_ptr<const OngoingGroups> getOngoingGroups(const ScheduleWindow::Moment& moment) const;
    // Sets the "ScreenTime" application and category shields from the groups in
    // force; none while a break runs. Ends a break when no group is in force.
    void updateScreenTimeStore();

    // --- Next schedule and counts (recomputed on every call).
    // Of the groups' monitored schedules that have a next window not holding now,
    // the one whose window starts first; on a tie the earlier group, then the
    // earlier id of the group. None without such a schedule.
    std::optional<NextGroupSchedule> getNextGroupSchedule() const;
    // The same, and its next window, at one moment.
    std::optional<std::pair<NextGroupSchedule, platform::DateInterval>> getNextGroupSchedule(
        const ScheduleWindow::Moment& moment) const;
    // The localised count text of blocked apps and categories ("Schedule.Cell."
    // keys); a negative count counts as 0.
    static std::string blockDescription(std::int64_t appCount, std::int64_t categoryCount);

    // --- The legacy focus schedule and the "Focus" store.
    // Shields focusSchedule()'s apps and categories on the "Focus" store while
    // "Schedule.Focus" is monitored (whatever the time of day), and clears those
    // two shields otherwise; web-domain shields are left alone.
    void updateFocusStore();
    // Monitors focusSchedule() (a failure only leaves it unmonitored).
    void startMonitoringFocusSchedule();
    // Stops monitoring focusSchedule() and clears the "Focus" store's shields.
    void stopMonitoringFocusSchedule();
    // Registers one legacy window; on success refreshes the "Focus" store for
    // "Schedule.Focus", the "ScreenTime" store for any other id, and announces.
    // The monitoring error otherwise (its recovery suggestion logged), and nothing
    // changes.
    std::optional<MonitoringError> monitoringLegacySchedule(const OldVersionSchedule& schedule);
    // Nothing for an empty list; otherwise removes them in one call, refreshes the
    // "Focus" store when the list is the focus schedule alone, else the
    // "ScreenTime" store, and announces.
    void stopMonitoringLegacySchedules(const std::vector<OldVersionSchedule>& schedules);

    // --- Breaks (values read from and written to the suite on every access).
    bool isBreaking() const;
    void setIsBreaking(bool value);
    platform::Date breakDidStartAt() const;
    void setBreakDidStartAt(platform::Date value);
    // The planned end of the running break; after a stop, when it really ended.
    platform::Date breakWillEndAt() const;
    void setBreakWillEndAt(platform::Date value);
    // The seconds of break counted on the day of breakDidStartAt().
    double todayBreakDuration() const;
    void setTodayBreakDuration(double value);
    double breakDurationLimit() const;  // the daily allowance
    void setBreakDurationLimit(double value);
    double recentBreakDuration() const;  // the length last asked for
    void setRecentBreakDuration(double value);

    // The total counted today: the stored total while its day is today, else 0.
    double todayCountedBreakDuration() const;
    // The allowance left today (never negative; a running break counts once it stops).
    double remainBreakDuration() const;
    bool breakEnabled() const;  // at least 1 s left
    bool isBreakScheduled() const;
    // The running break from its start to its planned end.
    std::optional<platform::DateInterval> currentBreakInterval() const;

    // Starts a break of exactly `duration` seconds (the allowance is the caller's
    // business): registers the break window, sets the flag and dates, lifts the
    // shields; starts the watcher unless inWidget. A running break is counted
    // first. Nothing starts when the window cannot be registered.
    void startBreak(double duration, bool inWidget);
    // Ends the running break, counting the time it really ran, and in every case
    // removes the break window (restoring the shields), stops the watcher, ends the
    // Live Activity and reloads the widgets.
    void stopBreak();
    // Re-arms the watcher and Live Activity of a running break, or ends it when over.
    void resumeBreak();
    // A break of the smaller of the allowance left and recentBreakDuration();
    // returns whether any allowance was left.
    bool startBreakFromControlCenter();
    // Such a break, without a watcher, only while a group is in force.
    void startBreakForWidget();
    // On a new day, while no break runs: today's total back to 0.
    void updateTodayBreakDuration();
    void registerBreakLiveActivity(std::shared_ptr<ScheduleBreakLiveActivity> liveActivity);
    const std::shared_ptr<ScheduleBreakLiveActivity>& liveActivity() const { return liveActivity_; }
    // The break watcher, while one runs in this process.
    const std::shared_ptr<platform::Timer>& breakTimer() const { return breakTimer_; }

private:
    ScheduleCenter();
    // Whether now falls on a later calendar day than the last break's start.
    bool isNewDay(platform::Date now) const;
    void startBreakWatcher();
    void checkBreak();
    // Adds the part of the running break up to `now` to the stored total (never a
    // negative span), clears the flag and sets the end; false when no break ran.
    bool countRunningBreak(platform::Date now);
    void announceLater();

    platform::DeviceActivityCenter deviceActivityCenter_;
    Schedule testSchedule_;
    std::vector<ScheduleGroup> scheduleGroups_;
    std::map<std::string, Schedule> childSchedules_;
    OldVersionSchedule focusSchedule_;
    std::vector<OldVersionSchedule> screenTimeSchedules_;
    std::shared_ptr<platform::Timer> breakTimer_;
    std::shared_ptr<ScheduleBreakLiveActivity> liveActivity_;
    platform::ObservableObjectPublisher objectWillChange_;
};

}  // namespace dorvane
