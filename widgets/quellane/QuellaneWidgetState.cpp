#include "widgets/quellane/QuellaneWidgetState.hpp"

#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane {

QuellaneWidgetState QuellaneWidgetState::current() {
    if (!ScheduleAvailability::isAvailable()) return noQuellane();
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    if (center.scheduleGroups().empty()) return noQuellane();

    // The registrations, the clock and the calendar once for every question below.
    const auto moment = ScheduleWindow::Moment::now();
    auto ongoing = center.getOngoingGroups(moment);
    if (!ongoing->groups.empty()) {
        auto range = ongoing->closestTimeRange(moment);
        if (!range) return noActiveQuellane();
        OnGoing value;
        value.start = range->start;
        value.end = range->end;
        auto apps = ongoing->blockedAppTokens();
        value.apps = apps ? static_cast<std::int64_t>(apps->size()) : 0;
        auto categories = ongoing->blockedCategoryTokens();
        value.categories = categories ? static_cast<std::int64_t>(categories->size()) : 0;
        value.breakInterval = center.currentBreakInterval();
        value.remainBreakDuration = center.remainBreakDuration();
        return onGoing(value);
    }

    auto next = center.getNextGroupSchedule(moment);
    if (!next) return noActiveQuellane();
    return nextQuellane(next->second.start());
}

platform::Date QuellaneWidgetState::nextReloadDate(platform::Date now) const {
    platform::Date date = now + 3600;
    if (const auto* next = nextQuellaneValue()) {
        date = next->at + 1;
    } else if (const auto* value = onGoingValue()) {
        date = value->breakInterval ? value->breakInterval->end() : value->end + 1;
    }
    if (!(date >= now + 1)) return now + minimumReloadDelay;
    return date;
}

}  // namespace dorvane
