#pragma once
// Small pieces the statistics share: opening the configured store file, interval
// intersections and the rounding of screen-time figures. Internal to the
// framework; stateless, callable from any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane::statistics {

// A handle on the store file that Database::configureStore() installed, on the
// calling thread. Throws (the store's error, or std::runtime_error before the store
// is configured) instead of creating a stray, empty file elsewhere.
std::shared_ptr<platform::ObjectStore> openStore();

// The live records (isDeleted not set) of the devices whose start or end lies in
// the interval, both ends included: what every query of the statistics selects.
platform::Results touching(platform::ObjectStore& store, const std::string& className,
                           const platform::DateInterval& interval, const std::vector<std::string>& deviceIds);

// Both ends belong to an interval: intervals that share an end intersect in a
// zero-length interval; disjoint ones not at all.
std::optional<platform::DateInterval> intersection(const platform::DateInterval& a, const platform::DateInterval& b);

// The statistics day of a calendar day: from the day's start moved on by `offset`
// seconds (the start-of-day setting) to the next calendar day's start moved as much.
// The offset is a clock time, so a 04:00 start stays 04:00 on the days the clocks
// change (a start the day skips moves on to the next instant that exists).
platform::DateInterval statisticsDay(platform::Date calendarDayStart, double offset);
// `offset` seconds after the start of the calendar day, counted on the clock.
platform::Date clockTimeAfter(platform::Date calendarDayStart, double offset);

// The hours of a day as the clock runs: 3600 s each from its start, the last one cut
// at its end, so a day of 23 or 25 hours has 23 or 25 of them.
std::vector<platform::DateInterval> clockHours(const platform::DateInterval& day);

// A duration rounded to whole seconds, halves away from zero (2.5 s counts 3 s).
double roundedSeconds(double seconds);
// The sum of the rounded durations; none for an empty list.
std::optional<double> roundedTotal(const std::vector<platform::DateInterval>& intervals);
// From the earliest start to the latest end of the intervals, whatever their order;
// none for an empty list or when that span has no length.
std::optional<platform::DateInterval> span(const std::vector<platform::DateInterval>& intervals);
// The first of the longest intervals; none for an empty list.
std::optional<platform::DateInterval> longest(const std::vector<platform::DateInterval>& intervals);

}  // namespace dorvane::statistics
