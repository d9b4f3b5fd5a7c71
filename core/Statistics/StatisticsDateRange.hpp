#pragma once
// The period a statistic covers: a day, a week, a month or a year. Its raw value
// (the case name) is how deep links and stored choices name it. Plain value.
#include <optional>
#include <string_view>

namespace dorvane {

class StatisticsDateRange {
public:
    enum Value { day, week, month, year };

    constexpr StatisticsDateRange(Value value) : value_(value) {}
    // Exactly "day", "week", "month" or "year".
    static std::optional<StatisticsDateRange> fromRawValue(std::string_view rawValue);
    const char* rawValue() const;
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

}  // namespace dorvane
