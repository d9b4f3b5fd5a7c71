#include "widgets/screentime/ScreenTimeValue.hpp"

#include <cmath>

#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Calendar.hpp"

namespace dorvane {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian civil date.
std::int64_t dayNumber(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t dayNumber(const platform::Calendar::DateComponents& c) {
    const std::int64_t year = c.era == 0 ? 1 - c.year : c.year;
    return dayNumber(year, c.month, c.day);
}

std::optional<double> duration(const std::optional<platform::DateInterval>& interval) {
    if (!interval) return std::nullopt;
    return interval->duration();
}

}  // namespace

ScreenTimeValue ScreenTimeValue::kindOf(ScreenTimeDataType type) {
    switch (type) {
        case ScreenTimeDataType::pickups:
            return times(std::nullopt);
        case ScreenTimeDataType::lastPickup:
        case ScreenTimeDataType::firstPickup:
            return dateOffset(std::nullopt);
        default:
            return timeInterval(std::nullopt);
    }
}

std::string ScreenTimeValue::description() const {
    const char* name = kind_ == Kind::timeInterval ? "timeInterval" : kind_ == Kind::times ? "times" : "dateOffset";
    std::string payload = "nil";
    if (count_)
        payload = std::to_string(*count_);
    else if (real_)
        payload = std::to_string(*real_);
    return std::string(name) + "(" + payload + ")";
}

double clockOffset(platform::Date date, platform::Date dayStart) {
    const auto calendar = platform::Calendar::current();
    const auto at = calendar.components(date);
    const auto day = calendar.components(dayStart);
    const double clock = at.hour * 3600.0 + at.minute * 60.0 + at.second + static_cast<double>(at.nanosecond) / 1e9;
    return clock + static_cast<double>(dayNumber(at) - dayNumber(day)) * 86400.0;
}

ScreenTimeValue screenTimeValue(const ScreenTimeToday& day, ScreenTimeDataType type) {
    switch (type) {
        case ScreenTimeDataType::screenTime:
            return ScreenTimeValue::timeInterval(day.screenTime);
        case ScreenTimeDataType::pickups:
            return ScreenTimeValue::times(day.pickupTimes);
        case ScreenTimeDataType::checkingEvery:
            return ScreenTimeValue::timeInterval(day.checkingEvery);
        case ScreenTimeDataType::walkingLife:
            return ScreenTimeValue::timeInterval(day.walkingLife);
        case ScreenTimeDataType::indoorLife:
            if (!day.screenTime || !day.walkingLife) return ScreenTimeValue::timeInterval(std::nullopt);
            return ScreenTimeValue::timeInterval(*day.screenTime - *day.walkingLife);
        case ScreenTimeDataType::bestBreak:
            return ScreenTimeValue::timeInterval(duration(day.bestBreak));
        case ScreenTimeDataType::continuouslyUsage:
            return ScreenTimeValue::timeInterval(duration(day.continuouslyUsage));
        case ScreenTimeDataType::lastPickup:
            if (!day.lastPickupDate) return ScreenTimeValue::dateOffset(std::nullopt);
            return ScreenTimeValue::dateOffset(clockOffset(*day.lastPickupDate, day.startOfDay));
        case ScreenTimeDataType::firstPickup:
            if (!day.firstPickupDate) return ScreenTimeValue::dateOffset(std::nullopt);
            return ScreenTimeValue::dateOffset(clockOffset(*day.firstPickupDate, day.startOfDay));
        case ScreenTimeDataType::sleepTime:
            return ScreenTimeValue::timeInterval(day.sleepTime);
    }
    return ScreenTimeValue::timeInterval(std::nullopt);
}

int chartPosition(const ScreenTimeToday& day, DateRange dateRange) {
    const auto calendar = platform::Calendar::current();
    if (dateRange == DateRange::monthly) return calendar.component(platform::Calendar::Component::day, day.startOfDay);
    int weekday = calendar.component(platform::Calendar::Component::weekday, day.startOfDay);
    if (Settings::weekStartsFromMonday()) {
        weekday -= 1;
        if (weekday == 0) weekday = 7;
    }
    return weekday;
}

}  // namespace dorvane
