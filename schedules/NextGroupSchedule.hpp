#pragma once
// The schedule whose next window starts first among the monitored schedules of
// the groups (ScheduleCenter::getNextGroupSchedule()). Plain value; its window is
// worked out at every read, so a kept value moves on or turns absent once its
// window has begun or its schedule is no longer monitored. Known to callers as
// ScheduleCenter::NextGroupSchedule; read it on the thread that uses the centre.
#include <optional>

#include "platform/foundation/Date.hpp"
#include "schedules/ScheduleGroup.hpp"

namespace dorvane {

struct NextGroupSchedule {
    ScheduleGroup::Schedule nextSchedule;

    // nextSchedule's next window that does not hold now.
    std::optional<platform::DateInterval> nextInterval() const { return nextSchedule.nextInterval(false); }
    std::optional<platform::Date> nextStartTime() const {
        auto interval = nextInterval();
        return interval ? std::optional<platform::Date>(interval->start()) : std::nullopt;
    }

    bool operator==(const NextGroupSchedule&) const = default;
};

}  // namespace dorvane
