#pragma once
// The widgets' copy of a day's screen-time figures and the statistics day: a
// `ScreenTimeToday` made from any day-figures source (`ScreenTimeToday.init(events:)`),
// and a stored `ScreenTimeToday` read back as a day-figures source, so statistics
// code treats a widget day like a computed one. Plain values; any thread.
#include <optional>
#include <vector>

#include "core/Statistics/ItemLikeEventsOfDay.hpp"
#include "shared/ScreenTimeToday.hpp"

namespace dorvane {

// Each figure copied unchanged from the requirement of the same name; absent stays absent.
ScreenTimeToday screenTimeToday(const ItemLikeEventsOfDay& events);

// A stored widget day as a day-figures source: every figure is the stored field of
// the same name. It keeps no hourly detail, so getEventsOfHours() is an empty list.
class ScreenTimeTodayFigures final : public ItemLikeEventsOfDay {
public:
    explicit ScreenTimeTodayFigures(ScreenTimeToday day) : day_(std::move(day)) {}

    const ScreenTimeToday& record() const { return day_; }

    platform::Date startOfDay() const override { return day_.startOfDay; }
    std::optional<double> screenTime() const override { return day_.screenTime; }
    std::optional<std::int64_t> pickupTimes() const override { return day_.pickupTimes; }
    std::optional<double> longestPickup() const override { return day_.longestPickup; }
    std::optional<double> checkingEvery() const override { return day_.checkingEvery; }
    std::optional<double> walkingLife() const override { return day_.walkingLife; }
    std::optional<platform::Date> firstPickupDate() const override { return day_.firstPickupDate; }
    std::optional<platform::Date> lastPickupDate() const override { return day_.lastPickupDate; }
    std::optional<double> sleepTime() const override { return day_.sleepTime; }
    std::optional<platform::DateInterval> bestBreak() const override { return day_.bestBreak; }
    std::optional<platform::DateInterval> continuouslyUsage() const override { return day_.continuouslyUsage; }
    std::optional<std::vector<EventsOfHour>> getEventsOfHours() const override { return std::vector<EventsOfHour>{}; }

private:
    ScreenTimeToday day_;
};

}  // namespace dorvane
