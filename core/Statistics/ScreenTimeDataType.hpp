#pragma once
// The ten screen-time figures a user can pick in the statistics, widgets and
// intents, named by an integer raw value (stored) and a text identifier (links,
// logs). Plain value. Titles, icons and chart behaviour join with the statistics.
#include <optional>
#include <string_view>

namespace dorvane {

class ScreenTimeDataType {
public:
    enum Value {
        screenTime = 0,
        pickups = 1,
        checkingEvery = 2,
        walkingLife = 3,
        indoorLife = 4,
        bestBreak = 5,
        continuouslyUsage = 6,
        lastPickup = 7,
        firstPickup = 8,
        sleepTime = 9,
    };

    constexpr ScreenTimeDataType(Value value) : value_(value) {}
    static std::optional<ScreenTimeDataType> fromRawValue(int rawValue);
    constexpr int rawValue() const { return static_cast<int>(value_); }
    // The case name: "screenTime", "pickups", ... "sleepTime".
    const char* identifier() const;
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

}  // namespace dorvane
