/*
 * Cuts a day's pickups and walks into clock-hour slices and computes each hour's figures from the
 * clipped parts. slices() gets the hours from statistics::clockHours and clips both lists to each
 * one. The figure methods then read only that hour's clipped pickups and walks.
 */
#include "core/Statistics/EventsOfHour.hpp"

#include <algorithm>

#include "core/Statistics/StatisticsSupport.hpp"

namespace dorvane {

using platform::DateInterval;
using statistics::intersection;
using statistics::roundedSeconds;

namespace {

// An interval that only touches the hour's edge intersects it with zero duration and is dropped. A
// pickup ending exactly at 10:00 therefore adds no empty part to the 10:00 hour.
std::vector<DateInterval> clipped(const std::vector<DateInterval>& intervals, const DateInterval& hour) {
    std::vector<DateInterval> parts;
    for (const auto& interval : intervals)
        if (auto part = intersection(interval, hour); part && part->duration() > 0) parts.push_back(*part);
    return parts;
}

}  // namespace

std::vector<EventsOfHour> EventsOfHour::slices(const DateInterval& day, const std::vector<DateInterval>& pickups,
                                               const std::vector<DateInterval>& walks) {
    std::vector<EventsOfHour> hours;
    for (const DateInterval& hour : statistics::clockHours(day))
        hours.push_back(EventsOfHour{hour, clipped(pickups, hour), clipped(walks, hour)});
    return hours;
}

std::optional<double> EventsOfHour::screenTime() const {
    return statistics::roundedTotal(pickups);
}

std::optional<std::int64_t> EventsOfHour::pickupTimes() const {
    if (pickups.empty()) return std::nullopt;
    return static_cast<std::int64_t>(pickups.size());
}

std::optional<double> EventsOfHour::checkingEvery() const {
    auto total = screenTime();
    if (!total) return std::nullopt;
    // The average is taken over the clipped parts of this hour and then passed to roundedSeconds;
    // for example 301 s over 2 pickups gives 150.5 s before rounding.
    return roundedSeconds(*total / static_cast<double>(pickups.size()));
}

std::optional<double> EventsOfHour::walkingLife() const {
    if (pickups.empty()) return std::nullopt;
    double total = 0;
    // Every walk is checked against every pickup, and each overlap is rounded before it is added.
    // A pickup crossed by two walks contributes both overlaps.
    for (const auto& walk : walks)
        for (const auto& pickup : pickups)
            if (auto overlap = intersection(walk, pickup)) total += roundedSeconds(overlap->duration());
    return total;
}

}  // namespace dorvane
