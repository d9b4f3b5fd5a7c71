#include "core/Extensions/DurationFormatting.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/NumberFormatter.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "shared/Localization.hpp"

namespace dorvane {
namespace {

constexpr std::int64_t secondsPerDay = 86400;
constexpr std::int64_t secondsPerHour = 3600;
constexpr std::int64_t secondsPerMinute = 60;

// The seconds left within the hour: ((v mod 86400) mod 3600).
std::int64_t withinHour(std::int64_t v) {
    return (v % secondsPerDay) % secondsPerHour;
}

constexpr std::array<const char*, 9> fileSizeUnits{"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

}  // namespace

std::int64_t intValue(double value) {
    constexpr double twoTo63 = 9223372036854775808.0;
    if (!std::isfinite(value)) return 0;
    if (value <= -twoTo63) return std::numeric_limits<std::int64_t>::min();
    if (value >= twoTo63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value);
}

std::int64_t days(double value) {
    return intValue(value) / secondsPerDay;
}
std::int64_t hours(double value) {
    return (intValue(value) % secondsPerDay) / secondsPerHour;
}
std::int64_t minutes(double value) {
    return withinHour(intValue(value)) / secondsPerMinute;
}
std::int64_t seconds(double value) {
    return withinHour(intValue(value)) % secondsPerMinute;
}
std::int64_t roundToMinutes(double value) {
    return intValue(value) / secondsPerMinute;
}
std::int64_t roundToHours(double value) {
    return intValue(value) / secondsPerHour;
}
double durationFromHours(double hours) {
    return hours * 60 * 60;
}
double durationFromMinutes(double minutes) {
    return minutes * 60;
}

platform::Date dateTime(double value) {
    return startOfDay(platform::Date::now()) + value;
}

std::string getTimeIntervalString(double value, bool isLocalized, bool alwaysShowSecond,
                                  const std::optional<std::string>& fallback) {
    std::string hourUnit = isLocalized ? localized("DateTime.h") : "h";
    std::string minuteUnit = isLocalized ? localized("DateTime.m") : "m";
    std::string secondUnit = isLocalized ? localized("DateTime.s") : "s";
    // The unit is part of the format, as translations expect.
    auto part = [](const std::string& unit, std::int64_t number) {
        return platform::formatChecked("%d" + unit, {number});
    };

    std::int64_t v = intValue(value);
    std::string text;
    bool empty = true;
    if (v >= secondsPerHour) {
        text += part(hourUnit, v / secondsPerHour);
        empty = false;
    }
    std::int64_t rest = withinHour(v);
    if (rest >= secondsPerMinute) {
        text += part(minuteUnit, rest / secondsPerMinute);
        empty = false;
    }
    if (alwaysShowSecond) {
        text += part(secondUnit, rest % secondsPerMinute);
    } else if (empty) {
        std::int64_t secs = rest % secondsPerMinute;
        if (secs < 1) return fallback ? *fallback : "0" + secondUnit;
        text += part(secondUnit, secs);
    }
    return text;
}

std::string getTimerString(double value) {
    std::int64_t v = intValue(value);
    std::int64_t h = v / secondsPerHour;
    std::int64_t m = withinHour(v) / secondsPerMinute;
    std::int64_t s = withinHour(v) % secondsPerMinute;
    if (h < 1) return platform::formatChecked("%02d:%02d", {m, s});
    return platform::formatChecked("%d:%02d:%02d", {h, m, s});
}

std::string getDateTimeString(double value) {
    // The value itself is the clock time: adding it to today's start would be an hour
    // off on the days the clocks change.
    std::int64_t withinDay = intValue(value) % secondsPerDay;
    if (withinDay < 0) withinDay += secondsPerDay;
    return getTimeString(static_cast<int>(withinDay / secondsPerHour),
                         static_cast<int>(withinDay % secondsPerHour / secondsPerMinute),
                         Settings::using24HoursFormat());
}

std::string fileSizeString(double value) {
    double size = value;
    std::size_t unit = 0;
    // Stops at the last unit: past it (and for +infinity) dividing would run off
    // the list, or forever.
    while (size > 1024 && unit + 1 < fileSizeUnits.size()) {
        size /= 1024;
        ++unit;
    }
    return platform::formatChecked("%4.2f %@", {size, fileSizeUnits[unit]});
}

std::string removeZerosFromEnd(double value, int maximumFractionDigits) {
    platform::NumberFormatter formatter;
    formatter.setMinimumFractionDigits(0);
    formatter.setMaximumFractionDigits(maximumFractionDigits);
    return formatter.string(value).value_or("");
}

std::string getTimesString(std::int64_t count) {
    return localizedFormat(count < 2 ? "DateTime.%lldTime" : "DateTime.%lldTimes", std::nullopt, {count});
}

std::int64_t using12HourFormat(std::int64_t hour) {
    return hour == 0 || hour == 12 ? 12 : hour % 12;
}

bool hourIsAM(std::int64_t hour) {
    return hour < 12;
}

}  // namespace dorvane
