// The next schedule and the count texts of the schedule centre.
#include <algorithm>
#include <limits>

#include "platform/foundation/StringFormat.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/VantrethBundle.hpp"

namespace dorvane {

std::optional<NextGroupSchedule> ScheduleCenter::getNextGroupSchedule() const {
    std::vector<Schedule> candidates;
    for (const auto& group : scheduleGroups_)
        for (const auto& schedule : group.schedules())
            if (schedule.isScheduled() && schedule.nextInterval(false)) candidates.push_back(schedule);
    // Windows are recomputed at each comparison, as the clock may not stand
    // still; one that has turned absent goes last. Stable: equal starts keep group
    // order, then the order of the group's ids.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Schedule& a, const Schedule& b) {
        auto first = a.nextInterval(false);
        auto second = b.nextInterval(false);
        if (!first) return false;
        if (!second) return true;
        return first->start() < second->start();
    });
    if (candidates.empty()) return std::nullopt;
    return NextGroupSchedule{candidates.front()};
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
