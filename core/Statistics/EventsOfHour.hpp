#pragma once
// `EventsOfHour`: one hour of a day chart, with the day's phone use and walks
// clipped to it and the hour's figures computed from them. A plain, immutable
// value, safe to pass between threads.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane {

struct EventsOfHour {
    // The hours of the day interval: consecutive hours from its start to its end (23
    // on the day clocks spring forward, 25 on the day they fall back), the last one
    // cut at the end when the day is not a whole number of hours. Each hour keeps
    // the parts of the pickups and walks that lie in it with a positive duration.
    static std::vector<EventsOfHour> slices(const platform::DateInterval& day,
                                            const std::vector<platform::DateInterval>& pickups,
                                            const std::vector<platform::DateInterval>& walks);

    // The rounded durations of the pickups added up; none without pickups.
    std::optional<double> screenTime() const;
    // None without pickups.
    std::optional<std::int64_t> pickupTimes() const;
    // screenTime() per pickup, rounded to whole seconds; none without pickups.
    std::optional<double> checkingEvery() const;
    // Screen time while walking: the rounded overlaps of every walk with every
    // pickup added up; none without pickups (whatever the walks), 0 without overlap.
    std::optional<double> walkingLife() const;

    platform::DateInterval interval;
    std::vector<platform::DateInterval> pickups;
    std::vector<platform::DateInterval> walks;

    bool operator==(const EventsOfHour&) const = default;
};

}  // namespace dorvane
