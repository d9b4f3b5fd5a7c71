#include "core/Statistics/StatisticsSupport.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/Modules/Database/DatabaseStore.hpp"

namespace dorvane::statistics {

using platform::DateInterval;

std::shared_ptr<platform::ObjectStore> openStore() {
    auto configuration = platform::ObjectStoreConfiguration::defaultConfiguration();
    if (configuration.fileURL != Database::fileURL() || configuration.schemaVersion != Database::schemaVersion)
        throw std::runtime_error("the store is not configured");
    return platform::ObjectStore::open(configuration);
}

platform::Results touching(platform::ObjectStore& store, const std::string& className, const DateInterval& interval,
                           const std::vector<std::string>& deviceIds) {
    return store.objects(className)
        .filter("isDeleted != true && deviceId in %@", deviceIds)
        .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", interval.start(), interval.end(), interval.start(),
                interval.end());
}

std::optional<DateInterval> intersection(const DateInterval& a, const DateInterval& b) {
    if (!a.intersects(b)) return std::nullopt;
    return DateInterval(std::max(a.start(), b.start()), std::min(a.end(), b.end()));
}

double roundedSeconds(double seconds) {
    return std::round(seconds);
}

std::optional<double> roundedTotal(const std::vector<DateInterval>& intervals) {
    if (intervals.empty()) return std::nullopt;
    double total = 0;
    for (const auto& interval : intervals) total += roundedSeconds(interval.duration());
    return total;
}

std::optional<DateInterval> longest(const std::vector<DateInterval>& intervals) {
    std::optional<DateInterval> found;
    for (const auto& interval : intervals)
        if (!found || interval.duration() > found->duration()) found = interval;
    return found;
}

}  // namespace dorvane::statistics
