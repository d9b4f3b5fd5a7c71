#pragma once
// A snapshot of the schedule groups in force, each with its schedules in force,
// and what they block: the union of their tokens and apps, and the stretch of
// time around now in which none of their windows begins or ends. Made by
// ScheduleCenter::getOngoingGroups() and never changed after; the derived values
// are computed on every read (the time range asks the system and the clock
// again). Known to callers as ScheduleCenter::OngoingGroups.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/screentime/FamilyActivitySelection.hpp"
#include "schedules/ScheduleGroup.hpp"

namespace dorvane {

class OngoingGroups {
public:
    struct Pair {
        ScheduleGroup group;
        std::vector<ScheduleGroup::Schedule> ongoingSchedules;
    };
    struct TimeRange {
        platform::Date start;
        platform::Date end;
        bool operator==(const TimeRange&) const = default;
    };

    explicit OngoingGroups(std::vector<Pair> groups) : groups(std::move(groups)) {}

    const std::vector<Pair> groups;

    // None when the union is empty.
    std::optional<std::set<platform::ApplicationToken>> blockedAppTokens() const;
    std::optional<std::set<platform::ActivityCategoryToken>> blockedCategoryTokens() const;
    // Empty when there is none.
    std::set<platform::Application> blockedApps() const;
    // Between the last edge of the windows in force at or before now and the next
    // one at or after it; none when no edge lies on either side.
    std::optional<TimeRange> closestTimeRange() const;
    std::optional<TimeRange> closestTimeRange(const ScheduleWindow::Moment& moment) const;
    // Seconds from now to the end of closestTimeRange(); 0 without a range.
    double remainInterval() const;
    // ScheduleCenter::blockDescription() of the numbers of blocked app and
    // category tokens.
    std::string blockedDescription() const;
};

}  // namespace dorvane
