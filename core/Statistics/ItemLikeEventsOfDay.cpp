#include "core/Statistics/ItemLikeEventsOfDay.hpp"

#include "platform/foundation/Calendar.hpp"

namespace dorvane {

namespace {

std::optional<TimeOfDayComponents> clockTime(const std::optional<platform::Date>& date) {
    if (!date) return std::nullopt;
    auto components = platform::Calendar::current().components(*date);
    return TimeOfDayComponents{components.hour, components.minute, components.second};
}

}  // namespace

std::optional<double> ItemLikeEventsOfDay::indoorLife() const {
    auto total = screenTime();
    auto walking = walkingLife();
    if (!total || !walking) return std::nullopt;
    return *total - *walking;
}

std::optional<TimeOfDayComponents> ItemLikeEventsOfDay::firstPickupDateComponents() const {
    return clockTime(firstPickupDate());
}

std::optional<TimeOfDayComponents> ItemLikeEventsOfDay::lastPickupDateComponents() const {
    return clockTime(lastPickupDate());
}

}  // namespace dorvane
