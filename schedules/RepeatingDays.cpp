#include "schedules/RepeatingDays.hpp"

#include "platform/foundation/DateFormatter.hpp"

namespace dorvane {

std::optional<RepeatingDays> RepeatingDays::fromRawValue(std::int64_t rawValue) {
    if (rawValue < 1 || rawValue > 7) return std::nullopt;
    return RepeatingDays(static_cast<int>(rawValue));
}

const std::vector<RepeatingDays>& RepeatingDays::allCases() {
    static const std::vector<RepeatingDays> days = {sun(), mon(), tue(), wed(), thu(), fri(), sat()};
    return days;
}

const std::set<RepeatingDays>& RepeatingDays::weekdays() {
    static const std::set<RepeatingDays> days = {mon(), tue(), wed(), thu(), fri()};
    return days;
}

const std::set<RepeatingDays>& RepeatingDays::weekends() {
    static const std::set<RepeatingDays> days = {sun(), sat()};
    return days;
}

const std::set<RepeatingDays>& RepeatingDays::fullWeek() {
    static const std::set<RepeatingDays> days(allCases().begin(), allCases().end());
    return days;
}

namespace {
// A moment that falls on the weekday in UTC: 2001-01-01 was a Monday.
platform::Date dateOnWeekday(int rawValue) {
    return platform::Date(((rawValue + 5) % 7) * 86400.0 + 43200.0);
}

std::string symbol(int rawValue, const char* pattern) {
    platform::DateFormatter formatter;
    formatter.setTimeZone(platform::TimeZone("UTC"));
    return formatter.string(dateOnWeekday(rawValue), pattern);
}
}  // namespace

std::string RepeatingDays::shortSymbol() const {
    return symbol(rawValue_, "EEE");
}

std::string RepeatingDays::veryShortSymbol() const {
    return symbol(rawValue_, "EEEEE");
}

}  // namespace dorvane

namespace platform {

dorvane::RepeatingDays Coding<dorvane::RepeatingDays>::decode(const Json& json, const std::string& path) {
    auto number = Coding<std::int64_t>::decode(json, path);
    auto day = dorvane::RepeatingDays::fromRawValue(number);
    if (!day)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            "weekday " + std::to_string(number) + " is not 1 to 7");
    return *day;
}

}  // namespace platform
