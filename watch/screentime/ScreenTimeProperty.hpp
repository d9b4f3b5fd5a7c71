#pragma once
// The ten screen-time figures the watch shows, the value of one figure of a day
// (a duration, a count or a time of day, absent when the day has none), how each
// is read from a day, its average, range and limit over days, and the one value
// text every watch screen shows. Reads the records given and the watch settings;
// keeps no state. Main thread (views), except where noted.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Text.hpp"
#include "watch/store/ScreenTimeData.hpp"

namespace dorvane {

class ScreenTimeProperty {
public:
    enum Value {
        screenTime,
        pickups,
        checkingEvery,
        walkingLife,
        firstPickup,
        lastPickup,
        bestBreak,
        continuouslyUsage,
        indoorLife,
        sleepTime
    };
    constexpr ScreenTimeProperty(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<ScreenTimeProperty, 10>& allCases();
    // Exactly one of the ten case names (case-sensitive); none otherwise.
    static std::optional<ScreenTimeProperty> fromRawValue(std::string_view rawValue);
    const char* rawValue() const;
    std::string id() const { return rawValue(); }
    // "ScreenTimeDataType.…" in the watch application's strings, the key when missing.
    std::string title() const;
    std::string titleKey() const;
    // Asset names: the list rows' icon and the tab rows' 36-point one.
    std::string icon() const;
    std::string icon36() const;

private:
    Value value_;
};

// A figure's value: a duration in seconds, a count, or a time of day in seconds
// since the day's start; the payload is absent when the day has no data.
class ScreenTimeValue {
public:
    enum class Kind { timeInterval, times, dateOffset };

    static ScreenTimeValue timeInterval(std::optional<double> value) { return {Kind::timeInterval, value}; }
    static ScreenTimeValue times(std::optional<std::int64_t> value) {
        return {Kind::times, value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt, value};
    }
    static ScreenTimeValue dateOffset(std::optional<double> value) { return {Kind::dateOffset, value}; }

    Kind kind() const { return kind_; }
    std::optional<double> intervalValue() const { return kind_ == Kind::timeInterval ? value_ : std::nullopt; }
    std::optional<std::int64_t> timesValue() const { return kind_ == Kind::times ? count_ : std::nullopt; }
    std::optional<double> dateValue() const { return kind_ == Kind::dateOffset ? value_ : std::nullopt; }
    // Any payload as a float (a count converted).
    std::optional<double> cgFloat() const { return value_; }

    // The value's text: digits in the rounded semibold system font of the value size,
    // units ("h", "m") in the rounded medium one of the unit size; "--" with no payload.
    platform::Text valueText(double valueFontSize, double unitFontSize) const;

    bool operator==(const ScreenTimeValue&) const = default;

private:
    ScreenTimeValue(Kind kind, std::optional<double> value, std::optional<std::int64_t> count = std::nullopt)
        : kind_(kind), value_(value), count_(count) {}
    Kind kind_;
    std::optional<double> value_;
    std::optional<std::int64_t> count_;
};

// The figure of a day.
ScreenTimeValue value(const ScreenTimeData& day, ScreenTimeProperty property);
// The case a figure uses, with no payload.
ScreenTimeValue valueType(ScreenTimeProperty property);
// The mean over the days that have a value; none for no days at all.
std::optional<ScreenTimeValue> averageValue(ScreenTimeProperty property, const std::vector<ScreenTimeData>& days);
// The smallest and largest value of the days that have one; none when none has.
std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> valueRangs(ScreenTimeProperty property,
                                                                      const std::vector<ScreenTimeData>& days);
// The daily limit from the watch settings: screen time and pickups only.
std::optional<ScreenTimeValue> limitValue(ScreenTimeProperty property);

// A time of day, seconds since the day's start (a negative one from the day before),
// as "HH:mm" or "h:mm" with the AM/PM symbol, read as clock time of that day. Any thread.
std::string timeOfDayText(double seconds, bool using24HoursFormat);

}  // namespace dorvane
