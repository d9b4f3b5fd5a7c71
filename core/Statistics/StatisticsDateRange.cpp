/*
 * Maps a range to and from its case name, and to the calendar period around a date, using the date
 * helpers' start and end of each period.
 */
#include "core/Statistics/StatisticsDateRange.hpp"

#include "core/Extensions/DateHelpers.hpp"

namespace dorvane {

// Compares against each case's own raw value, so the names live only in rawValue().
std::optional<StatisticsDateRange> StatisticsDateRange::fromRawValue(std::string_view rawValue) {
    for (Value value : {day, week, month, year})
        if (rawValue == StatisticsDateRange(value).rawValue()) return StatisticsDateRange(value);
    return std::nullopt;
}

const char* StatisticsDateRange::rawValue() const {
    switch (value_) {
        case day:
            return "day";
        case week:
            return "week";
        case month:
            return "month";
        case year:
            return "year";
    }
    // Reached only for a value outside the four cases; it falls back to the week name.
    return "week";
}

platform::DateInterval StatisticsDateRange::interval(platform::Date date) const {
    switch (value_) {
        case day:
            return {startOfDay(date), endOfDay(date)};
        case week:
            return {startOfWeek(date), endOfWeek(date)};
        case month:
            return {startOfMonth(date), endOfMonth(date)};
        case year:
            return {startOfYear(date), endOfYear(date)};
    }
    // Reached only for a value outside the four cases; it falls back to the day.
    return {startOfDay(date), endOfDay(date)};
}

}  // namespace dorvane
