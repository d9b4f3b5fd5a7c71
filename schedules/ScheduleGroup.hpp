#pragma once
// A schedule group: a named selection of apps, app categories and web domains
// that is shielded while any of its child schedules is in force; and
// ScheduleGroup::Schedule, one daily window repeating on chosen weekdays (also
// the window of a break). Plain values, copied on every read. The operations
// that ask the system about monitoring or look schedules up go through
// ScheduleCenter::shared(); call them on the thread that uses the centre.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/screentime/DeviceActivitySchedule.hpp"
#include "platform/screentime/FamilyActivitySelection.hpp"
#include "schedules/RepeatingDays.hpp"
#include "schedules/ScheduleWindow.hpp"

namespace dorvane {

class ScheduleGroup {
public:
    struct Schedule {
        // The id, and so the activity name, of every break window.
        static constexpr const char* breakScheduleID = "Quellane.BreakSchedule";

        Schedule(std::string id, platform::Date start, platform::Date end, std::vector<RepeatingDays> repeatingDays,
                 std::string groupID);

        std::string id;                            // also the activity name and the key in the child-schedule table
        platform::Date start;                      // only its hour and minute count
        platform::Date end;                        // only its hour, minute and second count
        std::vector<RepeatingDays> repeatingDays;  // empty: does not repeat
        std::string groupID;                       // empty for a break window

        platform::DeviceActivityName activityName() const { return platform::DeviceActivityName(id); }
        platform::DeviceActivitySchedule activitySchedule() const;
        bool isScheduled() const;
        std::optional<platform::DateInterval> nextInterval(bool includeOngoing) const;
        // The same at one moment.
        bool isScheduled(const ScheduleWindow::Moment& moment) const { return moment.isScheduled(id); }
        std::optional<platform::DateInterval> nextInterval(const ScheduleWindow::Moment& moment,
                                                           bool includeOngoing) const {
            return moment.nextInterval(id, start, end, repeatingDays, includeOngoing);
        }

        // The window of a break of `duration` seconds from now: it ends `duration`
        // seconds from now and is at least 15 minutes wide (a short break's window
        // begins in the past); every day, no group.
        static Schedule breakSchedule(double duration);

        bool operator==(const Schedule&) const = default;
        void encode(platform::KeyedEncoder& encoder) const;
        static Schedule decode(const platform::KeyedDecoder& decoder);
    };

    // Without a name, the name is numbered from defaultName() against the
    // centre's groups; a given name (even empty) is kept.
    ScheduleGroup(std::string id, std::optional<std::string> name, platform::FamilyActivitySelection selection,
                  std::vector<std::string> scheduleIds);

    std::string id;
    std::string name;
    platform::FamilyActivitySelection selection;
    std::vector<std::string> scheduleIds;

    // The group's schedules found in the centre's child-schedule table, in the
    // order of scheduleIds; ids without a schedule are skipped.
    std::vector<Schedule> schedules() const;
    // Those of schedules() that the system monitors and whose window holds now.
    std::vector<Schedule> ongoingSchedules() const;
    std::vector<Schedule> ongoingSchedules(const ScheduleWindow::Moment& moment) const;
    // Whether the group's selection covers the app or the category (containsApp).
    bool containsApp(const platform::Application& app, const std::optional<platform::ActivityCategory>& category) const;

    // The localised "Schedule.Group.DefaultName", read once per process.
    static const std::string& defaultName();
    // The name after the largest number that existing names carry after the
    // default name ("D", "D 1", "D 2", ...): the bare default name when none does.
    static std::string numberedName(const std::string& defaultName, const std::vector<std::string>& existingNames);

    bool operator==(const ScheduleGroup&) const = default;
    void encode(platform::KeyedEncoder& encoder) const;
    static ScheduleGroup decode(const platform::KeyedDecoder& decoder);

private:
    ScheduleGroup() = default;
};

}  // namespace dorvane
