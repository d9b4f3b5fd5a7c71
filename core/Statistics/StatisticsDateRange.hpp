#pragma once
// The period a statistic covers: a day, a week, a month or a year, and the
// calendar interval of that period around a date. Its raw value (the case name)
// is how deep links and stored choices name it. Plain value, hashable; any thread.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/foundation/Date.hpp"

namespace dorvane {

class StatisticsDateRange {
public:
    enum Value { day, week, month, year };

    constexpr StatisticsDateRange(Value value) : value_(value) {}
    // Exactly "day", "week", "month" or "year" (case-sensitive); none otherwise.
    static std::optional<StatisticsDateRange> fromRawValue(std::string_view rawValue);
    const char* rawValue() const;
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

    // The period containing the date in the process-wide region, from its first to
    // its last instant: the day, the week (first day by Settings::weekStartsFromMonday()),
    // the month or the year.
    platform::DateInterval interval(platform::Date date) const;

private:
    Value value_;
};

}  // namespace dorvane

template <>
struct std::hash<dorvane::StatisticsDateRange> {
    std::size_t operator()(const dorvane::StatisticsDateRange& range) const {
        return std::hash<int>()(static_cast<int>(range.value()));
    }
};
