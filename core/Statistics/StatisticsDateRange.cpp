#include "core/Statistics/StatisticsDateRange.hpp"

namespace dorvane {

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
    return "week";
}

}  // namespace dorvane
