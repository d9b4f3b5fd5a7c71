#include "schedules/OngoingGroups.hpp"

#include <algorithm>

#include "schedules/ScheduleCenter.hpp"

namespace dorvane {

using platform::Date;

std::optional<std::set<platform::ApplicationToken>> OngoingGroups::blockedAppTokens() const {
    std::set<platform::ApplicationToken> tokens;
    for (const auto& pair : groups) {
        auto own = pair.group.selection.applicationTokens();
        tokens.insert(own.begin(), own.end());
    }
    if (tokens.empty()) return std::nullopt;
    return tokens;
}

std::optional<std::set<platform::ActivityCategoryToken>> OngoingGroups::blockedCategoryTokens() const {
    std::set<platform::ActivityCategoryToken> tokens;
    for (const auto& pair : groups) {
        auto own = pair.group.selection.categoryTokens();
        tokens.insert(own.begin(), own.end());
    }
    if (tokens.empty()) return std::nullopt;
    return tokens;
}

std::set<platform::Application> OngoingGroups::blockedApps() const {
    std::set<platform::Application> apps;
    for (const auto& pair : groups)
        apps.insert(pair.group.selection.applications.begin(), pair.group.selection.applications.end());
    return apps;
}

std::optional<OngoingGroups::TimeRange> OngoingGroups::closestTimeRange() const {
    return closestTimeRange(ScheduleWindow::Moment::now());
}

std::optional<OngoingGroups::TimeRange> OngoingGroups::closestTimeRange(const ScheduleWindow::Moment& moment) const {
    std::vector<Date> edges;
    for (const auto& pair : groups)
        for (const auto& schedule : pair.ongoingSchedules)
            if (auto window = schedule.nextInterval(moment, true)) {
                edges.push_back(window->start());
                edges.push_back(window->end());
            }
    std::sort(edges.begin(), edges.end());
    const Date now = moment.date();
    auto next = std::find_if(edges.begin(), edges.end(), [&](Date edge) { return edge >= now; });
    if (next == edges.end() || next == edges.begin()) return std::nullopt;
    return TimeRange{*(next - 1), *next};
}

double OngoingGroups::remainInterval() const {
    // The clock first, then the range, so that a range ending now reads 0.
    const Date now = Date::now();
    auto range = closestTimeRange();
    if (!range) return 0;
    return range->end - now;
}

std::string OngoingGroups::blockedDescription() const {
    auto apps = blockedAppTokens();
    auto categories = blockedCategoryTokens();
    return ScheduleCenter::blockDescription(apps ? static_cast<std::int64_t>(apps->size()) : 0,
                                            categories ? static_cast<std::int64_t>(categories->size()) : 0);
}

}  // namespace dorvane
