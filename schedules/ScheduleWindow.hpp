#pragma once
// The window arithmetic that the blocking records share: the daily schedule
// handed to the system for a window, whether the system monitors a window, and
// the window's next occurrence on one of its weekdays. Stateless; callable from
// any thread (the monitoring lookups go through ScheduleCenter::shared()).
#include <optional>
#include <string>
#include <vector>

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

}  // namespace dorvane::ScheduleWindow
