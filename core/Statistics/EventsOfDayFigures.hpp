#pragma once
// A statistics day with its figures computed once, when it is made: what a run of
// days (EventsOfDays) holds, so that charts, totals and averages read each figure
// without computing the day again. The day itself stays available for its hours
// and lists. Immutable once made; safe to share between threads (the hours read
// the settings on the calling thread).
#include "core/Statistics/EventsOfDay.hpp"

namespace dorvane {

class EventsOfDayFigures final : public ItemLikeEventsOfDay {
public:
    explicit EventsOfDayFigures(EventsOfDay day) : day_(std::move(day)), figures_(day_.figures()) {}

    const EventsOfDay& day() const { return day_; }

    platform::Date startOfDay() const override { return day_.startOfDay(); }
    std::optional<double> screenTime() const override { return figures_.screenTime; }
    std::optional<std::int64_t> pickupTimes() const override { return figures_.pickupTimes; }
    std::optional<double> longestPickup() const override { return figures_.longestPickup; }
    std::optional<double> checkingEvery() const override { return figures_.checkingEvery; }
    std::optional<double> walkingLife() const override { return figures_.walkingLife; }
    std::optional<platform::Date> firstPickupDate() const override { return figures_.firstPickupDate; }
    std::optional<platform::Date> lastPickupDate() const override { return figures_.lastPickupDate; }
    std::optional<double> sleepTime() const override { return figures_.sleepTime; }
    std::optional<platform::DateInterval> bestBreak() const override { return figures_.bestBreak; }
    std::optional<platform::DateInterval> continuouslyUsage() const override { return figures_.continuouslyUsage; }
    std::optional<std::vector<EventsOfHour>> getEventsOfHours() const override { return day_.getEventsOfHours(); }

private:
    EventsOfDay day_;
    EventsOfDay::Figures figures_;
};

}  // namespace dorvane
