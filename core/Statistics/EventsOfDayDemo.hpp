#pragma once
// `EventsOfDayDemo`: a made-up day of screen-time figures for the screens that show
// what the statistics look like without the user's data. The figures are drawn at
// random within fixed ranges when the day is made; a day after today has none. A
// sample year, and the month, week and day of the moment of first use cut from it,
// are made once per process (safely against concurrent first use) and never change.
// A plain value, safe to pass between threads.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Statistics/ItemLikeEventsOfDay.hpp"

namespace dorvane {

class EventsOfDayDemo : public ItemLikeEventsOfDay {
public:
    explicit EventsOfDayDemo(platform::Date date);

    static const std::vector<EventsOfDayDemo>& aYear();
    static const std::vector<EventsOfDayDemo>& aMonth();
    static const std::vector<EventsOfDayDemo>& aWeek();
    static const EventsOfDayDemo& aDay();

    platform::Date date() const { return date_; }

    platform::Date startOfDay() const override { return startOfDay_; }
    std::optional<double> screenTime() const override { return screenTime_; }
    std::optional<std::int64_t> pickupTimes() const override { return pickupTimes_; }
    std::optional<double> longestPickup() const override { return longestPickup_; }
    std::optional<double> checkingEvery() const override { return checkingEvery_; }
    std::optional<double> walkingLife() const override { return walkingLife_; }
    std::optional<platform::Date> firstPickupDate() const override { return firstPickupDate_; }
    std::optional<platform::Date> lastPickupDate() const override { return lastPickupDate_; }
    std::optional<double> sleepTime() const override { return sleepTime_; }
    std::optional<platform::DateInterval> bestBreak() const override { return bestBreak_; }
    std::optional<platform::DateInterval> continuouslyUsage() const override { return continuouslyUsage_; }
    // The clock hours of the day, each with up to 11 sample pickups of more than 300
    // and at most 600 s and up to 11 walks of more than 30 and at most 60 s, all
    // starting on the hour; drawn anew on every call.
    std::optional<std::vector<EventsOfHour>> getEventsOfHours() const override;

    void setSleepTime(std::optional<double> sleepTime) { sleepTime_ = sleepTime; }

private:
    platform::Date date_;
    platform::Date startOfDay_;
    std::optional<double> screenTime_;
    std::optional<std::int64_t> pickupTimes_;
    std::optional<double> checkingEvery_;
    std::optional<double> longestPickup_;
    std::optional<double> walkingLife_;
    std::optional<platform::Date> firstPickupDate_;
    std::optional<platform::Date> lastPickupDate_;
    std::optional<platform::DateInterval> bestBreak_;
    std::optional<platform::DateInterval> continuouslyUsage_;
    std::optional<double> sleepTime_;
};

}  // namespace dorvane
