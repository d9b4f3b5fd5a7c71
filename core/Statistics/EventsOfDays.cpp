#include "core/Statistics/EventsOfDays.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "core/Statistics/EventsOfDayFigures.hpp"
#include "core/Statistics/EventsOfDaysCache.hpp"
#include "core/Statistics/StatisticsRecords.hpp"
#include "core/Statistics/StatisticsSupport.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;

namespace {

constexpr std::int64_t daySeconds = 86400;

// What the days of a run read from the store: from the evening before the first
// day (where its last pickup is looked for) to the end of the last statistics day.
DateInterval readSpan(Date start, int count) {
    double offset = Settings::startOfDayScreenTime();
    Date first = startOfDay(start);
    Date last = startOfDay(addingDay(start, count - 1));
    Date from = std::min(eightPM(addingDay(first, -1)), statistics::statisticsDay(first, offset).start());
    Date to = std::max(eightPM(last), statistics::statisticsDay(last, offset).end());
    return DateInterval(from, std::max(from, to));
}

// The days of the run from one read of the span's records (one query per kind,
// not several per day), each with its figures.
EventsOfDays::Days buildDays(Date start, int count, const DateInterval& span, std::vector<std::string> deviceIds) {
    StatisticsRecords records(span, std::move(deviceIds));
    EventsOfDays::Days days;
    days.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        days.push_back(std::make_shared<const EventsOfDayFigures>(EventsOfDay(addingDay(start, index), records)));
    return days;
}

template <class Value>
EventsOfDays::Sum sumOf(const EventsOfDays::Days& days, Value value) {
    double total = 0;
    int counted = 0;
    for (const auto& day : days) {
        if (auto figure = value(*day)) {
            total += *figure;
            ++counted;
        }
    }
    return {total, counted ? total / counted : 0};
}

// How clock times are averaged: as they are, or as times around bedtime, where a
// time before noon belongs to the night after the evening (00:30 counts as 24:30).
enum class ClockTimes { asTheyAre, aroundBedtime };

// The mean clock time in whole seconds within a day, as hour, minute and second.
template <class Value>
TimeOfDayComponents averageClockTime(const EventsOfDays::Days& days, ClockTimes kind, Value value) {
    constexpr std::int64_t noon = daySeconds / 2;
    double total = 0;
    int counted = 0;
    for (const auto& day : days) {
        if (auto time = value(*day)) {
            std::int64_t seconds = time->hour * 3600 + time->minute * 60 + time->second;
            if (kind == ClockTimes::aroundBedtime && seconds < noon) seconds += daySeconds;
            total += static_cast<double>(seconds);
            ++counted;
        }
    }
    double mean = counted ? total / counted : 0;
    std::int64_t seconds = 0;
    if (std::isfinite(mean)) {
        constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max());
        seconds = mean >= limit    ? std::numeric_limits<std::int64_t>::max()
                  : mean <= -limit ? std::numeric_limits<std::int64_t>::min()
                                   : static_cast<std::int64_t>(mean);
    }
    std::int64_t rest = seconds - (seconds / daySeconds) * daySeconds;
    return TimeOfDayComponents{static_cast<int>(rest / 3600), static_cast<int>((rest % 3600) / 60),
                               static_cast<int>(rest % 60)};
}

}  // namespace

EventsOfDays::EventsOfDays(Date start, int count) : start_(start), count_(count) {
    auto& cache = EventsOfDaysCache::shared();
    if (auto days = cache.find(start, count)) {
        eventsOfDays_ = std::move(*days);
        return;
    }
    if (count <= 0) {
        cache.keepEmpty(start);
        return;
    }
    // A clear from here on (a change of settings or devices) voids this run: it may
    // have read the old values.
    std::uint64_t generation = cache.generation();
    // The default devices, asked once for the whole run. Watching starts before the
    // days are read, so a commit meanwhile is not missed.
    std::vector<std::string> deviceIds = EventsOfInterval::defaultDeviceIds();
    DateInterval span = readSpan(start, count);
    auto watch = cache.watch(span, generation);
    eventsOfDays_ = buildDays(start, count, span, std::move(deviceIds));
    if (watch) cache.keep(start, count, eventsOfDays_, std::move(*watch));
}

EventsOfDays::EventsOfDays(Days eventsOfDays) : eventsOfDays_(std::move(eventsOfDays)) {}

void EventsOfDays::clearCaches() {
    EventsOfDaysCache::shared().clear();
}

std::size_t EventsOfDays::cachedRunCount() {
    return EventsOfDaysCache::shared().size();
}

EventsOfDays::Sum EventsOfDays::screenTime() const {
    return sumOf(eventsOfDays_, [](const ItemLikeEventsOfDay& day) { return day.screenTime(); });
}

EventsOfDays::Count EventsOfDays::pickupTimes() const {
    std::int64_t total = 0;
    int counted = 0;
    for (const auto& day : eventsOfDays_) {
        if (auto pickups = day->pickupTimes()) {
            total += *pickups;
            ++counted;
        }
    }
    return {total, counted ? static_cast<double>(total) / counted : 0};
}

std::optional<double> EventsOfDays::longestPickup() const {
    std::optional<double> longest;
    for (const auto& day : eventsOfDays_)
        if (auto value = day->longestPickup(); value && (!longest || *value > *longest)) longest = value;
    return longest;
}

double EventsOfDays::averageCheckingEvery() const {
    return sumOf(eventsOfDays_, [](const ItemLikeEventsOfDay& day) { return day.checkingEvery(); }).average;
}

EventsOfDays::Sum EventsOfDays::walkingLife() const {
    return sumOf(eventsOfDays_, [](const ItemLikeEventsOfDay& day) { return day.walkingLife(); });
}

EventsOfDays::Sum EventsOfDays::indoorLife() const {
    return sumOf(eventsOfDays_, [](const ItemLikeEventsOfDay& day) { return day.indoorLife(); });
}

TimeOfDayComponents EventsOfDays::averageFirstPickup() const {
    return averageClockTime(eventsOfDays_, ClockTimes::asTheyAre,
                            [](const ItemLikeEventsOfDay& day) { return day.firstPickupDateComponents(); });
}

TimeOfDayComponents EventsOfDays::averageLastPickup() const {
    // Last pickups lie on both sides of midnight: 23:35 and 00:35 average to 00:05.
    return averageClockTime(eventsOfDays_, ClockTimes::aroundBedtime,
                            [](const ItemLikeEventsOfDay& day) { return day.lastPickupDateComponents(); });
}

double EventsOfDays::averageBestBreak() const {
    return sumOf(eventsOfDays_,
                 [](const ItemLikeEventsOfDay& day) -> std::optional<double> {
                     if (auto gap = day.bestBreak()) return gap->duration();
                     return std::nullopt;
                 })
        .average;
}

double EventsOfDays::averageContinuouslyUsage() const {
    return sumOf(eventsOfDays_,
                 [](const ItemLikeEventsOfDay& day) -> std::optional<double> {
                     if (auto use = day.continuouslyUsage()) return use->duration();
                     return std::nullopt;
                 })
        .average;
}

double EventsOfDays::averageSleepTime() const {
    return sumOf(eventsOfDays_, [](const ItemLikeEventsOfDay& day) { return day.sleepTime(); }).average;
}

}  // namespace dorvane
