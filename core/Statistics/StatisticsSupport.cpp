#include "core/Statistics/StatisticsSupport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/Extensions/DateHelpers.hpp"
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

platform::Date clockTimeAfter(platform::Date calendarDayStart, double offset) {
    if (offset == 0 || !std::isfinite(offset)) return calendarDayStart;
    constexpr std::int64_t daySeconds = 86400;
    double whole = std::floor(offset);
    auto seconds = static_cast<std::int64_t>(std::clamp(whole, -1e15, 1e15));
    std::int64_t days = seconds / daySeconds;
    std::int64_t rest = seconds % daySeconds;
    if (rest < 0) {
        rest += daySeconds;
        --days;
    }
    platform::Date day = days == 0 ? calendarDayStart : dorvane::startOfDay(addingDay(calendarDayStart, days));
    return getTime(day, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
                   static_cast<int>(rest % 60)) +
           (offset - whole);
}

DateInterval statisticsDay(platform::Date calendarDayStart, double offset) {
    platform::Date next = dorvane::startOfDay(addingDay(calendarDayStart, 1));
    platform::Date from = clockTimeAfter(calendarDayStart, offset);
    return DateInterval(from, std::max(from, clockTimeAfter(next, offset)));
}

std::vector<DateInterval> clockHours(const DateInterval& day) {
    constexpr double hourSeconds = 3600;
    std::vector<DateInterval> hours;
    for (platform::Date start = day.start(); start < day.end(); start = start + hourSeconds)
        hours.emplace_back(start, std::min(start + hourSeconds, day.end()));
    return hours;
}

std::optional<DateInterval> span(const std::vector<DateInterval>& intervals) {
    if (intervals.empty()) return std::nullopt;
    platform::Date from = intervals.front().start();
    platform::Date to = intervals.front().end();
    for (const auto& interval : intervals) {
        from = std::min(from, interval.start());
        to = std::max(to, interval.end());
    }
    if (!(from < to)) return std::nullopt;
    return DateInterval(from, to);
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
