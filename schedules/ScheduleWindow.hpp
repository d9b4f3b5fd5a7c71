#pragma once
// The window arithmetic that the blocking records share: the daily schedule
// handed to the system for a window, whether the system monitors a window, and
// the window's next occurrence on one of its weekdays. Stateless; callable from
// any thread (the monitoring lookups go through ScheduleCenter::shared()).
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/screentime/DeviceActivitySchedule.hpp"
#include "schedules/RepeatingDays.hpp"

namespace dorvane::ScheduleWindow {

// From {hour, minute} of start to {hour, minute, second} of end in the current
// calendar, repeating when there are repeat days, without a warning time.
platform::DeviceActivitySchedule activitySchedule(platform::Date start, platform::Date end,
                                                  const std::vector<RepeatingDays>& repeatingDays);

// Whether the system monitors the activity of that name now.
bool isScheduled(const std::string& id);

// The next occurrence of a monitored window on one of its weekdays (the weekday
// of its start), counted in calendar days; with includeOngoing false an
// occurrence that holds now is passed over. A window without repeat days has
// one occurrence, the first after monitoring of it began, and none after it has
// ended. None when not monitored or when no day within a week qualifies.
std::optional<platform::DateInterval> nextInterval(const std::string& id, platform::Date start, platform::Date end,
                                                   const std::vector<RepeatingDays>& repeatingDays,
                                                   bool includeOngoing);

// One moment as the questions about many windows at once see it: the clock, the
// calendar and which windows the system monitors since when, each read once (one
// read of the Screen-Time state, not two per window and question), and each
// window's next occurrence worked out once. Answers as isScheduled() and
// nextInterval() would at that moment. A value for one computation; not to be kept.
class Moment {
public:
    // Reads the clock, the current calendar and the registrations now.
    static Moment now();

    platform::Date date() const { return now_; }
    bool isScheduled(const std::string& id) const;
    std::optional<platform::DateInterval> nextInterval(const std::string& id, platform::Date start, platform::Date end,
                                                       const std::vector<RepeatingDays>& repeatingDays,
                                                       bool includeOngoing) const;

private:
    Moment(platform::Date now, platform::Calendar calendar, std::map<std::string, platform::Date> monitoredSince);

    struct Window {
        platform::Date start;
        platform::Date end;
        std::vector<RepeatingDays> repeatingDays;
        std::optional<platform::DateInterval> interval;
    };
    platform::Date now_;
    platform::Calendar calendar_;
    std::map<std::string, platform::Date> monitoredSince_;
    mutable std::map<std::pair<std::string, bool>, Window> windows_;  // by id and includeOngoing
};

}  // namespace dorvane::ScheduleWindow
