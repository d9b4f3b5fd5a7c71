#pragma once
// One screen-time figure of one day as the screen-time-of-days widget computes
// with it: a duration, a count or a clock time, each possibly absent, and the
// value of a figure kind in a stored day record. Plain values; any thread.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Intents/IntentEnums.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "shared/ScreenTimeToday.hpp"

namespace dorvane {

class ScreenTimeValue {
public:
    enum class Kind { timeInterval, times, dateOffset };

    static ScreenTimeValue timeInterval(std::optional<double> value) { return {Kind::timeInterval, value}; }
    static ScreenTimeValue times(std::optional<std::int64_t> value) {
        return {Kind::times, value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt, value};
    }
    // A clock time as seconds after the start of the record's day, counted on the
    // clock (see clockOffset), so 07:00 is 25200 on any day.
    static ScreenTimeValue dateOffset(std::optional<double> value) { return {Kind::dateOffset, value}; }
    // The kind a figure kind is measured in, without payload.
    static ScreenTimeValue kindOf(ScreenTimeDataType type);

    Kind kind() const { return kind_; }
    bool hasPayload() const { return real_.has_value(); }
    // The payload as a real number (a count converted), none when absent.
    std::optional<double> realValue() const { return real_; }
    // The count of a `times` value; none for the other kinds or when absent.
    std::optional<std::int64_t> countValue() const { return count_; }

    bool operator==(const ScreenTimeValue&) const = default;
    // "timeInterval(5400)", "times(nil)", for test messages.
    std::string description() const;

private:
    ScreenTimeValue(Kind kind, std::optional<double> real, std::optional<std::int64_t> count = std::nullopt)
        : kind_(kind), real_(real), count_(count) {}
    Kind kind_;
    std::optional<double> real_;
    std::optional<std::int64_t> count_;
};

// `ScreenTimeToday.screenTimeValue(of:)`: the figure of a kind in one day record;
// absent as soon as a field it needs is absent.
ScreenTimeValue screenTimeValue(const ScreenTimeToday& day, ScreenTimeDataType type);

// The clock time of a date as seconds after the start of a given day: its hour,
// minute and second in the current calendar, plus 86400 for each calendar day it
// lies after that day (minus for each day before), so 23:30 of the evening before
// is -1800. Unlike the date's distance from the day's start, a daylight-saving
// change on either day does not move it.
double clockOffset(platform::Date date, platform::Date dayStart);

// `ScreenTimeToday.chartPosition(in:)`: the day's x slot of a week chart (weekday,
// Monday 1 … Sunday 7 when the week starts on Monday, else Sunday 1 … Saturday 7)
// or of a month chart (day of the month), in the current calendar.
int chartPosition(const ScreenTimeToday& day, DateRange dateRange);

}  // namespace dorvane
