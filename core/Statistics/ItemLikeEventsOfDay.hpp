#pragma once
// `ItemLikeEventsOfDay`: the read-only figures of one day, whatever the day comes
// from (a day computed from the store, a demo day, the widgets' copy of today), as
// charts, runs of days and streaks read them. Durations are seconds; an absent
// figure means the day has no data for it, never zero. Implementations say what
// they allow between threads.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Statistics/EventsOfHour.hpp"
#include "platform/foundation/Date.hpp"

namespace dorvane {

// A clock time as hour, minute and second only (no date).
struct TimeOfDayComponents {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const TimeOfDayComponents&) const = default;
};

class ItemLikeEventsOfDay {
public:
    virtual ~ItemLikeEventsOfDay() = default;

    // The start of the day's calendar day.
    virtual platform::Date startOfDay() const = 0;
    virtual std::optional<double> screenTime() const = 0;
    virtual std::optional<std::int64_t> pickupTimes() const = 0;
    virtual std::optional<double> longestPickup() const = 0;
    // Screen time per pickup.
    virtual std::optional<double> checkingEvery() const = 0;
    // Screen time while walking.
    virtual std::optional<double> walkingLife() const = 0;
    // First pickup after the night, last pickup before it.
    virtual std::optional<platform::Date> firstPickupDate() const = 0;
    virtual std::optional<platform::Date> lastPickupDate() const = 0;
    virtual std::optional<double> sleepTime() const = 0;
    // The longest break and the longest pickup.
    virtual std::optional<platform::DateInterval> bestBreak() const = 0;
    virtual std::optional<platform::DateInterval> continuouslyUsage() const = 0;
    // The day split into hours; an empty list for a day without hourly detail.
    virtual std::optional<std::vector<EventsOfHour>> getEventsOfHours() const = 0;

    // Screen time not spent walking; none when either figure is absent.
    std::optional<double> indoorLife() const;
    // The clock time of the first and last pickup in the current calendar
    // (platform::Calendar::current()); none without that pickup.
    std::optional<TimeOfDayComponents> firstPickupDateComponents() const;
    std::optional<TimeOfDayComponents> lastPickupDateComponents() const;

protected:
    ItemLikeEventsOfDay() = default;
    ItemLikeEventsOfDay(const ItemLikeEventsOfDay&) = default;
    ItemLikeEventsOfDay& operator=(const ItemLikeEventsOfDay&) = default;
};

}  // namespace dorvane
