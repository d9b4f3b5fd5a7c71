// The night of a statistics day: the last pickup before it, the first pickup
// after it, and the sleep between them.
#include <exception>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "core/Statistics/StatisticsRecords.hpp"
#include "core/Statistics/StatisticsSupport.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;

namespace {

// A last pickup that ended less than this before now may still be in use.
constexpr double recentUseSeconds = 60;
// A night between pickups at least this long is taken as it is.
constexpr double longNightSeconds = 21600;
// Without a usable night, the shortest break that may stand for it.
constexpr double defaultNightThresholdSeconds = 10800;

// Pickups that count for sleep: live and not flagged isIgnoredForSleepTime.
platform::Results sleepRelevantPickups(platform::ObjectStore& store, const std::vector<std::string>& deviceIds) {
    return store.objects<Pickup>().filter("isDeleted == false && isIgnoredForSleepTime == false && deviceId in %@",
                                          deviceIds);
}

// The end of the sleep-relevant pickup ending last among those touching the window.
std::optional<Date> lastPickupEnd(const DateInterval& window, const std::vector<std::string>& deviceIds) {
    try {
        auto store = statistics::openStore();
        auto last = sleepRelevantPickups(*store, deviceIds)
                        .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", window.start(), window.end(),
                                window.start(), window.end())
                        .sorted("end")
                        .last();
        if (!last) return std::nullopt;
        return Pickup::fromObject(*last).end;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The start of the sleep-relevant pickup starting first in the window.
std::optional<Date> firstPickupStart(const DateInterval& window, const std::vector<std::string>& deviceIds) {
    try {
        auto store = statistics::openStore();
        auto first = sleepRelevantPickups(*store, deviceIds)
                         .filter("start BETWEEN {%@, %@}", window.start(), window.end())
                         .sorted("start")
                         .first();
        if (!first) return std::nullopt;
        return Pickup::fromObject(*first).start;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isNight(const std::optional<Date>& last, const std::optional<Date>& first) {
    return last && first && *last < *first;
}

// The breaks less those overlapping the night [last, first] for a positive time.
std::vector<DateInterval> outsideNight(std::vector<DateInterval> breaks, const std::optional<Date>& last,
                                       const std::optional<Date>& first) {
    if (!isNight(last, first)) return breaks;
    DateInterval night(*last, *first);
    std::erase_if(breaks, [&](const DateInterval& gap) {
        auto overlap = statistics::intersection(gap, night);
        return overlap && overlap->duration() > 0;
    });
    return breaks;
}

}  // namespace

void EventsOfDay::updatePickupDates(const StatisticsRecords* records) {
    const auto& devices = eventsOfInterval.deviceIds;
    Date nightLimit = fourAM(startOfDay_);
    DateInterval lastWindow = DateIntervals::getDateIntervalForFindingLastPickup(startOfDay_, nightLimit);
    DateInterval firstWindow = DateIntervals::getDateIntervalForFindingFirstPickup(startOfDay_, nightLimit);
    std::optional<Date> last = records && records->covers(lastWindow) ? records->lastPickupEnd(lastWindow)
                                                                      : lastPickupEnd(lastWindow, devices);
    std::optional<Date> first = records && records->covers(firstWindow) ? records->firstPickupStart(firstWindow)
                                                                        : firstPickupStart(firstWindow, devices);

    if (last && Date::now() - *last < recentUseSeconds) last.reset();
    if (last && first && *last > *first) first.reset();
    if (isNight(last, first) && *first - *last >= longNightSeconds) {
        lastPickupDate_ = last;
        firstPickupDate_ = first;
        return;
    }
    double threshold = isNight(last, first) ? *first - *last : defaultNightThresholdSeconds;
    if (auto gap = statistics::longest(eventsOfInterval.breaks());
        gap && gap->duration() > threshold && gap->start() < eightAM(startOfDay_)) {
        lastPickupDate_ = gap->start();
        firstPickupDate_ = gap->end();
        return;
    }
    lastPickupDate_ = last;
    firstPickupDate_ = first;
}

std::optional<Date> EventsOfDay::healthLastPickupDate() const {
    if (!sleepsWithSource_ || sleepsWithSource_->sleeps.empty()) return std::nullopt;
    Date asleep = sleepsWithSource_->sleeps.front().start();
    for (const auto& sleep : sleepsWithSource_->sleeps) asleep = std::min(asleep, sleep.start());
    auto end = lastPickupEnd(DateIntervals::getDateIntervalForFindingLastPickup(startOfDay_, asleep),
                             eventsOfInterval.deviceIds);
    return end ? std::min(*end, asleep) : asleep;
}

std::optional<Date> EventsOfDay::healthFirstPickupDate() const {
    if (!sleepsWithSource_ || sleepsWithSource_->sleeps.empty()) return std::nullopt;
    Date wake = sleepsWithSource_->sleeps.front().end();
    for (const auto& sleep : sleepsWithSource_->sleeps) wake = std::max(wake, sleep.end());
    auto start = firstPickupStart(DateIntervals::getDateIntervalForFindingFirstPickup(startOfDay_, wake),
                                  eventsOfInterval.deviceIds);
    return start ? std::max(*start, wake) : wake;
}

std::optional<Date> EventsOfDay::lastPickupDate() const {
    if (auto date = healthLastPickupDate()) return date;
    return lastPickupDate_;
}

std::optional<Date> EventsOfDay::firstPickupDate() const {
    if (auto date = healthFirstPickupDate()) return date;
    return firstPickupDate_;
}

Date EventsOfDay::asleepAt() const {
    auto last = lastPickupDate();
    auto first = firstPickupDate();
    if (isNight(last, first)) return *last + (*first - *last) / 2;
    return fourAM(startOfDay_);
}

std::vector<DateInterval> EventsOfDay::pickupSleeps(bool excludeFocusTime) const {
    if (!isNight(lastPickupDate_, firstPickupDate_)) return {};
    // Every pickup of the day counts here, those ignored for sleep included.
    return DateIntervals::calculate({DateInterval(*lastPickupDate_, *firstPickupDate_)},
                                    eventsOfInterval.pickups(excludeFocusTime));
}

std::vector<DateInterval> EventsOfDay::pickupBreaks(bool excludeFocusTime) const {
    return outsideNight(eventsOfInterval.breaks(excludeFocusTime), lastPickupDate_, firstPickupDate_);
}

std::vector<DateInterval> EventsOfDay::healthBreaks(bool excludeFocusTime) const {
    std::vector<DateInterval> used = pickups(excludeFocusTime);
    auto whole = statistics::span(used);
    if (!whole) return {};
    std::vector<DateInterval> free = {*whole};
    free = DateIntervals::calculate(free, used);
    free = DateIntervals::calculate(free, eventsOfInterval.focuses(excludeFocusTime));
    free = DateIntervals::calculate(free, eventsOfInterval.noDatas());
    return outsideNight(std::move(free), healthLastPickupDate(), healthFirstPickupDate());
}

}  // namespace dorvane
