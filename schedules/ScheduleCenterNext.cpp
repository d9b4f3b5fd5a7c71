// The next schedule and the count texts of the schedule centre.
#include <algorithm>
#include <limits>

#include "platform/foundation/StringFormat.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/VantrethBundle.hpp"

namespace dorvane {

std::optional<NextGroupSchedule> ScheduleCenter::getNextGroupSchedule() const {
    auto found = getNextGroupSchedule(ScheduleWindow::Moment::now());
    if (!found) return std::nullopt;
    return found->first;
}

std::optional<std::pair<NextGroupSchedule, platform::DateInterval>> ScheduleCenter::getNextGroupSchedule(
    const ScheduleWindow::Moment& moment) const {
    // Every window at the one moment, worked out once. The earliest start wins;
    // on equal starts the first met: group order, then the order of the group's ids.
    std::optional<std::pair<NextGroupSchedule, platform::DateInterval>> first;
    for (const auto& group : scheduleGroups_)
        for (const auto& schedule : group.schedules()) {
            if (!schedule.isScheduled(moment)) continue;
            auto window = schedule.nextInterval(moment, false);
            if (window && (!first || window->start() < first->second.start()))
                first.emplace(NextGroupSchedule{schedule}, *window);
        }
    return first;
}

std::string ScheduleCenter::blockDescription(std::int64_t appCount, std::int64_t categoryCount) {
    // Nothing blocked reads "0 apps": the singular "0 app" is not English.
    const char* key = "Schedule.Cell.Apps";
    std::int64_t number = 0;
    if (appCount < 1) {
        if (categoryCount == 1) {
            key = "Schedule.Cell.Category";
            number = 1;
        } else if (categoryCount >= 2) {
            key = "Schedule.Cell.Categories";
            number = categoryCount;
        }
    } else if (categoryCount >= 1) {
        key = "Schedule.Cell.AppsAndCategories";
        // Counts this large cannot be real; keep the sum from wrapping around.
        const auto max = std::numeric_limits<std::int64_t>::max();
        number = appCount > max - categoryCount ? max : appCount + categoryCount;
    } else if (appCount >= 2) {
        key = "Schedule.Cell.Apps";
        number = appCount;
    } else {
        key = "Schedule.Cell.App";
        number = 1;
    }
    return platform::formatChecked(vantrethLocalized(key), {number});
}

}  // namespace dorvane
