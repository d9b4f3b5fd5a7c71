#include "core/Statistics/EventsOfDayDemo.hpp"

#include <random>

#include "core/Extensions/DateHelpers.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {

using platform::Calendar;
using platform::Date;
using platform::DateInterval;

namespace {

std::random_device& randomSource() {
    static thread_local std::random_device source;
    return source;
}

// From [low, high): a draw equal to `high` (possible by rounding) is drawn again.
double halfOpen(double low, double high) {
    std::uniform_real_distribution<double> draw(low, high);
    for (;;) {
        double value = draw(randomSource());
        if (value < high) return value;
    }
}

// From [low, high], both ends possible: low + (high - low) * r / 2^53 for r in 0 … 2^53.
double closed(double low, double high) {
    constexpr std::uint64_t steps = std::uint64_t{1} << 53;
    std::uint64_t r = std::uniform_int_distribution<std::uint64_t>(0, steps)(randomSource());
    return low + (high - low) * (static_cast<double>(r) / static_cast<double>(steps));
}

// From 0 … n - 1.
std::int64_t below(std::int64_t n) {
    return std::uniform_int_distribution<std::int64_t>(0, n - 1)(randomSource());
}

// Hours and minutes added by the calendar of the device's zone.
Date addingClock(Date date, std::int64_t hours, std::int64_t minutes) {
    Calendar calendar = Calendar::current();
    Date moved = calendar.dateByAdding(Calendar::Component::hour, hours, date).value_or(date);
    return calendar.dateByAdding(Calendar::Component::minute, minutes, moved).value_or(moved);
}

// The year's element on the date's calendar day.
const EventsOfDayDemo* matching(Date date) {
    for (const auto& day : EventsOfDayDemo::aYear())
        if (isSameDay(day.date(), date)) return &day;
    return nullptr;
}

// The sample is made once per process, from the time of its first use (again after
// a process reset).
Date firstUse() {
    static auto* now = new platform::PerProcess<Date>([] { return Date::now(); });
    return now->get();
}

}  // namespace

EventsOfDayDemo::EventsOfDayDemo(Date date) : date_(date), startOfDay_(dorvane::startOfDay(date)) {
    if (isAfterDay(date, Date::now())) return;  // a day to come has no figures
    screenTime_ = halfOpen(2, 10) * 3600;
    pickupTimes_ = 10 + below(70);
    checkingEvery_ = halfOpen(5, 30) * 60;
    longestPickup_ = halfOpen(60, 120) * 60;
    walkingLife_ = halfOpen(0, 60) * 60;
    std::int64_t firstHour = 6 + below(7);
    firstPickupDate_ = addingClock(startOfDay_, firstHour, below(60));
    std::int64_t lastHour = below(5) - 1;
    lastPickupDate_ = addingClock(startOfDay_, lastHour, below(60));
    sleepTime_ = *firstPickupDate_ - *lastPickupDate_;
    Date evening = getTime(date, 20, 0, 0);
    bestBreak_ = DateInterval(evening, closed(30, 120) * 60);
    continuouslyUsage_ = DateInterval(evening, closed(60, 180) * 60);
}

std::optional<std::vector<EventsOfHour>> EventsOfDayDemo::getEventsOfHours() const {
    std::vector<EventsOfHour> hours =
        EventsOfHour::slices(DateInterval(startOfDay_, dorvane::startOfDay(addingDay(startOfDay_, 1))), {}, {});
    std::uniform_real_distribution<double> pickupDraw(0, 600);
    std::uniform_real_distribution<double> walkDraw(0, 60);
    for (auto& hour : hours) {
        Date start = hour.interval.start();
        for (int draw = 0; draw < 11; ++draw)
            if (double length = pickupDraw(randomSource()); length > 300) hour.pickups.emplace_back(start, length);
        for (int draw = 0; draw < 11; ++draw)
            if (double length = walkDraw(randomSource()); length > 30) hour.walks.emplace_back(start, length);
    }
    return hours;
}

const std::vector<EventsOfDayDemo>& EventsOfDayDemo::aYear() {
    static auto* year = new platform::PerProcess<std::vector<EventsOfDayDemo>>([] {
        std::vector<EventsOfDayDemo> days;
        Date first = dorvane::startOfDay(startOfYear(firstUse()));
        int count = daysOfYear(firstUse());
        for (int index = 0; index < count; ++index) days.emplace_back(addingDay(first, index));
        return days;
    });
    return year->get();
}

const std::vector<EventsOfDayDemo>& EventsOfDayDemo::aMonth() {
    static auto* month = new platform::PerProcess<std::vector<EventsOfDayDemo>>([] {
        std::vector<EventsOfDayDemo> days;
        Date first = dorvane::startOfDay(startOfMonth(firstUse()));
        int count = daysOfMonth(firstUse());
        for (int index = 0; index < count; ++index)
            if (const auto* day = matching(addingDay(first, index))) days.push_back(*day);
        return days;
    });
    return month->get();
}

const std::vector<EventsOfDayDemo>& EventsOfDayDemo::aWeek() {
    static auto* week = new platform::PerProcess<std::vector<EventsOfDayDemo>>([] {
        std::vector<EventsOfDayDemo> days;
        Date first = startOfWeek(firstUse());
        for (int index = 0; index < 7; ++index)
            if (const auto* day = matching(addingDay(first, index))) days.push_back(*day);
        return days;
    });
    return week->get();
}

const EventsOfDayDemo& EventsOfDayDemo::aDay() {
    static auto* day = new platform::PerProcess<EventsOfDayDemo>([] {
        if (const auto* found = matching(Date::now())) return *found;
        return EventsOfDayDemo(Date::now());
    });
    return day->get();
}

}  // namespace dorvane
