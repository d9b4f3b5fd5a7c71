#pragma once
// One day of screen-time figures as the phone sends them to the watch; an absent
// figure means the phone had none. Dictionary form for the link and the store,
// keyed coding for coder-based forms. Plain value; `empty` and `sampleToday` are
// made once, thread-safely, on first use.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace dorvane {

class ScreenTimeData {
public:
    platform::Date startOfDay;
    std::optional<double> screenTime;
    std::optional<std::int64_t> pickupTimes;
    std::optional<double> sleepTime;
    std::optional<double> longestPickup;
    std::optional<double> checkingEvery;
    std::optional<double> walkingLife;
    std::optional<platform::Date> firstPickupDate;
    std::optional<platform::Date> lastPickupDate;
    std::optional<double> bestBreak;
    std::optional<double> continuouslyUsage;

    explicit ScreenTimeData(platform::Date startOfDay) : startOfDay(startOfDay) {}

    platform::PlistDictionary rawValue() const;
    // No day for an empty dictionary or one without "startOfDay" as a date.
    static std::optional<ScreenTimeData> fromRawValue(const platform::PlistDictionary& raw);

    void encode(platform::KeyedEncoder& encoder) const;
    static ScreenTimeData decode(const platform::KeyedDecoder& decoder);

    // screenTime − walkingLife when both are present.
    std::optional<double> indoorLife() const;

    // 1970-01-01 00:00:00 UTC, every figure absent.
    static const ScreenTimeData& empty();
    // Sample figures for previews (see SampleData.cpp).
    static const ScreenTimeData& sampleToday();
    static std::vector<ScreenTimeData> sampleWeek();

    bool operator==(const ScreenTimeData&) const = default;
};

}  // namespace dorvane
