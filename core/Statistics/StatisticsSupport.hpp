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

// A duration rounded to whole seconds, halves away from zero (2.5 s counts 3 s).
double roundedSeconds(double seconds);
// The sum of the rounded durations; none for an empty list.
std::optional<double> roundedTotal(const std::vector<platform::DateInterval>& intervals);
// The first of the longest intervals; none for an empty list.
std::optional<platform::DateInterval> longest(const std::vector<platform::DateInterval>& intervals);

}  // namespace dorvane::statistics
