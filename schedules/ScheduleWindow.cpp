#include "schedules/ScheduleWindow.hpp"

#include <algorithm>

#include "platform/foundation/Calendar.hpp"
#include "schedules/ScheduleCenter.hpp"

namespace dorvane::ScheduleWindow {

using platform::Calendar;

platform::DeviceActivitySchedule activitySchedule(platform::Date start, platform::Date end,
                                                  const std::vector<RepeatingDays>& repeatingDays) {
    const auto calendar = Calendar::current();
    auto from = calendar.components(start);
    auto to = calendar.components(end);
    return platform::DeviceActivitySchedule({from.hour, from.minute, std::nullopt}, {to.hour, to.minute, to.second},
                                            !repeatingDays.empty());
}

bool isScheduled(const std::string& id) {
    return ScheduleCenter::shared().deviceActivityCenter().schedule(platform::DeviceActivityName(id)).has_value();
}

namespace {

std::optional<platform::DateInterval> nextIntervalAt(platform::Date now, const Calendar& calendar,
                                                     platform::Date monitoredSince, platform::Date start,
                                                     platform::Date end,
                                                     const std::vector<RepeatingDays>& repeatingDays,
                                                     bool includeOngoing) {
    // A window that does not repeat happens once after monitoring of it began,
    // as the system delivers it, and never again.
    const auto from = calendar.components(start);
    const auto to = calendar.components(end);
    const platform::DeviceActivitySchedule schedule({from.hour, from.minute, std::nullopt},
                                                    {to.hour, to.minute, to.second}, !repeatingDays.empty());
    auto base = schedule.nextInterval(now, calendar, monitoredSince);
    if (!base) return std::nullopt;
    if (repeatingDays.empty()) {
        if (!includeOngoing && base->contains(now)) return std::nullopt;
        return base;
    }
    // Whole calendar days (not fixed 86,400 s, which drift across daylight saving),
    // and eight tries so that a weekly window in force now still finds next week's.
    for (int k = 0; k <= 7; ++k) {
        auto day = calendar.dateByAdding(Calendar::Component::day, k, calendar.startOfDay(base->start()));
        if (!day) continue;
        auto candidate = schedule.occurrence(*day, calendar);
        if (!candidate) continue;
        auto weekday =
            RepeatingDays::fromRawValue(calendar.component(Calendar::Component::weekday, candidate->start()));
        if (!weekday || std::find(repeatingDays.begin(), repeatingDays.end(), *weekday) == repeatingDays.end())
            continue;
        if (includeOngoing || !candidate->contains(now)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<platform::DateInterval> nextInterval(const std::string& id, platform::Date start, platform::Date end,
                                                   const std::vector<RepeatingDays>& repeatingDays,
                                                   bool includeOngoing) {
    auto monitoredSince =
        ScheduleCenter::shared().deviceActivityCenter().monitoringStartDate(platform::DeviceActivityName(id));
    if (!monitoredSince) return std::nullopt;
    return nextIntervalAt(platform::Date::now(), Calendar::current(), *monitoredSince, start, end, repeatingDays,
                          includeOngoing);
}

Moment::Moment(platform::Date now, Calendar calendar, std::map<std::string, platform::Date> monitoredSince)
    : now_(now), calendar_(std::move(calendar)), monitoredSince_(std::move(monitoredSince)) {}

Moment Moment::now() {
    auto monitoredSince = ScheduleCenter::shared().deviceActivityCenter().monitoringStartDates();
    return Moment(platform::Date::now(), Calendar::current(), std::move(monitoredSince));
}

bool Moment::isScheduled(const std::string& id) const {
    return monitoredSince_.count(id) != 0;
}

std::optional<platform::DateInterval> Moment::nextInterval(const std::string& id, platform::Date start,
                                                           platform::Date end,
                                                           const std::vector<RepeatingDays>& repeatingDays,
                                                           bool includeOngoing) const {
    auto since = monitoredSince_.find(id);
    if (since == monitoredSince_.end()) return std::nullopt;
    auto [window, added] = windows_.try_emplace({id, includeOngoing});
    auto& found = window->second;
    // Another schedule under a known id (a table edited meanwhile) is worked out afresh.
    if (added || found.start != start || found.end != end || found.repeatingDays != repeatingDays) {
        found = Window{start, end, repeatingDays,
                       nextIntervalAt(now_, calendar_, since->second, start, end, repeatingDays, includeOngoing)};
    }
    return found.interval;
}

}  // namespace dorvane::ScheduleWindow
