/*
 * Holds screen-time figures for a single day and for a sequence of days, and each type has its own
 * keyed encode and static decode. ScreenTimeToday is a set of public fields: one required
 * start-of-day date and ten optional figures. ScreenTimeOfDays wraps a vector of days behind a
 * read-only accessor.
 */
#pragma once
// One day, or a run of days, of screen-time figures as the widgets read them.
// An absent figure means the day has none; it never turns into zero. Plain values.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"

namespace dorvane {

// Decode passes arguments in this parameter order. Reordering parameters of the same type (the
// doubles or the Dates) would silently swap figures.
struct ScreenTimeToday {
    ScreenTimeToday(platform::Date startOfDay, std::optional<double> screenTime, std::optional<std::int64_t> pickupTimes,
                    std::optional<double> longestPickup, std::optional<double> checkingEvery,
                    std::optional<double> walkingLife, std::optional<platform::Date> firstPickupDate,
                    std::optional<platform::Date> lastPickupDate, std::optional<double> sleepTime,
                    std::optional<platform::DateInterval> bestBreak,
                    std::optional<platform::DateInterval> continuouslyUsage)
        : startOfDay(startOfDay),
          screenTime(screenTime),
          pickupTimes(pickupTimes),
          longestPickup(longestPickup),
          checkingEvery(checkingEvery),
          walkingLife(walkingLife),
          firstPickupDate(firstPickupDate),
          lastPickupDate(lastPickupDate),
          sleepTime(sleepTime),
          bestBreak(bestBreak),
          continuouslyUsage(continuouslyUsage) {}

    platform::Date startOfDay;
    std::optional<double> screenTime;
    // pickupTimes is a count and the only integer figure; the other non-date figures are doubles.
    std::optional<std::int64_t> pickupTimes;
    std::optional<double> longestPickup;
    std::optional<double> checkingEvery;
    std::optional<double> walkingLife;
    std::optional<platform::Date> firstPickupDate;
    std::optional<platform::Date> lastPickupDate;
    std::optional<double> sleepTime;
    std::optional<platform::DateInterval> bestBreak;
    std::optional<platform::DateInterval> continuouslyUsage;

    void encode(platform::KeyedEncoder& encoder) const;
    static ScreenTimeToday decode(const platform::KeyedDecoder& decoder);
};

class ScreenTimeOfDays {
public:
    // Takes the vector by value and moves it in, so a caller passing an rvalue avoids a copy.
    explicit ScreenTimeOfDays(std::vector<ScreenTimeToday> screenTimeOfDays)
        : screenTimeOfDays_(std::move(screenTimeOfDays)) {}
    const std::vector<ScreenTimeToday>& screenTimeOfDays() const { return screenTimeOfDays_; }

    void encode(platform::KeyedEncoder& encoder) const;
    static ScreenTimeOfDays decode(const platform::KeyedDecoder& decoder);

private:
    std::vector<ScreenTimeToday> screenTimeOfDays_;
};

}  // namespace dorvane
