#include "core/Statistics/EventsOfDay.hpp"

#include <cmath>
#include <exception>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/HealthManager/HealthManager.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/StatisticsRecords.hpp"
#include "core/Statistics/StatisticsSupport.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;
using statistics::intersection;
using statistics::roundedSeconds;
using statistics::statisticsDay;

namespace {

// The night the chosen sleep app reported for the day starting at `dayStart`;
// none when the app itself is the source.
std::optional<SleepDataWithDataSource> reportedNight(Date dayStart) {
    SleepDataSource source = Settings::defaultSleepDataSource();
    if (source.bundleIdentifier == SleepDataSource::thisApp().bundleIdentifier) return std::nullopt;
    return HealthManager::shared().getSleepData(source, dayStart);
}

}  // namespace

EventsOfDay::EventsOfDay(Date date, const std::optional<std::vector<std::string>>& deviceIds)
    : startOfDay_(dorvane::startOfDay(date)) {
    DateInterval day = statisticsDay(startOfDay_, Settings::startOfDayScreenTime());
    eventsOfInterval = EventsOfInterval(day, deviceIds);
    sleepsWithSource_ = reportedNight(day.start());
    updatePickupDates();
}

EventsOfDay::EventsOfDay(Date date, const StatisticsRecords& records) : startOfDay_(dorvane::startOfDay(date)) {
    DateInterval day = statisticsDay(startOfDay_, Settings::startOfDayScreenTime());
    eventsOfInterval = EventsOfInterval(day, records);
    sleepsWithSource_ = reportedNight(day.start());
    updatePickupDates(&records);
}

EventsOfDay::EventsOfDay(Date startOfDay, EventsOfInterval events, std::optional<SleepDataWithDataSource> sleeps,
                         std::optional<Date> firstPickupDate, std::optional<Date> lastPickupDate)
    : eventsOfInterval(std::move(events)),
      startOfDay_(startOfDay),
      sleepsWithSource_(std::move(sleeps)),
      firstPickupDate_(firstPickupDate),
      lastPickupDate_(lastPickupDate) {
    if (!firstPickupDate_ || !lastPickupDate_) updatePickupDates();
}

std::vector<std::string> EventsOfDay::defaultDeviceIds() {
    return EventsOfInterval::defaultDeviceIds();
}

EventsOfDay EventsOfDay::appliedChange(const EventsOfInterval::EventsChangeType& change) const {
    EventsOfInterval changed = eventsOfInterval;
    changed.applyChanges({change});
    return EventsOfDay(startOfDay_, std::move(changed), sleepsWithSource_, firstPickupDate_, lastPickupDate_);
}

EventsOfDay EventsOfDay::appliedChanges(const std::vector<EventsOfInterval::EventsChangeType>& changes) const {
    EventsOfDay changed = *this;
    changed.eventsOfInterval.applyChanges(changes);
    changed.updatePickupDates();
    return changed;
}

bool EventsOfDay::contains(Date date) const {
    return eventsOfInterval.interval.contains(date);
}

std::vector<DateInterval> EventsOfDay::pickups() const {
    return pickups(Settings::excludeFocusTime());
}

std::vector<DateInterval> EventsOfDay::pickups(bool excludeFocusTime) const {
    std::vector<DateInterval> used = eventsOfInterval.pickups(excludeFocusTime);
    // Phone use while the sleep app says the user slept does not count.
    if (sleepsWithSource_) return DateIntervals::calculate(used, sleepsWithSource_->sleeps);
    return used;
}

namespace {

// The figures of a day's pickups (and walks).
std::optional<std::int64_t> countOf(const std::vector<DateInterval>& used) {
    if (used.empty()) return std::nullopt;
    return static_cast<std::int64_t>(used.size());
}

std::optional<double> checkingEveryOf(const std::vector<DateInterval>& used) {
    auto total = statistics::roundedTotal(used);
    if (!total) return std::nullopt;
    return roundedSeconds(*total / static_cast<double>(used.size()));
}

std::optional<double> durationOf(const std::optional<DateInterval>& interval) {
    if (!interval) return std::nullopt;
    return interval->duration();
}

// Screen time while walking: every walk's overlap with every pickup, rounded; overlapping walks count twice.
std::optional<double> walkingLifeOf(const std::vector<DateInterval>& used, const std::vector<DateInterval>& walks) {
    if (used.empty()) return std::nullopt;
    double total = 0;
    for (const auto& walk : walks)
        for (const auto& pickup : used)
            if (auto overlap = intersection(pickup, walk)) total += roundedSeconds(overlap->duration());
    return total;
}

std::optional<double> totalOf(const std::vector<DateInterval>& night) {
    if (night.empty()) return std::nullopt;
    double total = 0;
    for (const auto& interval : night) total += interval.duration();
    return total;
}

}  // namespace

std::optional<double> EventsOfDay::screenTime() const {
    return statistics::roundedTotal(pickups());
}

std::optional<std::int64_t> EventsOfDay::pickupTimes() const {
    return countOf(pickups());
}

std::optional<double> EventsOfDay::checkingEvery() const {
    return checkingEveryOf(pickups());
}

std::optional<DateInterval> EventsOfDay::continuouslyUsage() const {
    return statistics::longest(pickups());
}

std::optional<double> EventsOfDay::longestPickup() const {
    return durationOf(continuouslyUsage());
}

std::optional<double> EventsOfDay::walkingLife() const {
    return walkingLifeOf(pickups(), eventsOfInterval.walks());
}

std::vector<DateInterval> EventsOfDay::sleeps() const {
    if (sleepsWithSource_) return sleepsWithSource_->sleeps;
    return pickupSleeps(Settings::excludeFocusTime());
}

std::optional<double> EventsOfDay::sleepTime() const {
    return totalOf(sleeps());
}

std::vector<DateInterval> EventsOfDay::breaks() const {
    return breaks(Settings::excludeFocusTime());
}

std::vector<DateInterval> EventsOfDay::breaks(bool excludeFocusTime) const {
    return sleepsWithSource_ ? healthBreaks(excludeFocusTime) : pickupBreaks(excludeFocusTime);
}

std::optional<DateInterval> EventsOfDay::bestBreak() const {
    return statistics::longest(breaks());
}

std::vector<FocusData> EventsOfDay::focuseDatas() const {
    if (!Settings::excludeFocusTime()) return {};
    std::vector<FocusData> datas;
    for (const auto& event : eventsOfInterval.focusEvents) {
        try {
            auto focus = statistics::openStore()->object<Focus>(event.id);
            if (focus && !focus->isDeleted) datas.emplace_back(*focus);
        } catch (const std::exception&) {
            // A session that cannot be read is left out.
        }
    }
    return datas;
}

std::optional<SleepDataSource> EventsOfDay::sleepSource() const {
    if (!sleepsWithSource_) return std::nullopt;
    return sleepsWithSource_->dataSource;
}

std::string EventsOfDay::sleepSourceDisplayName() const {
    if (!sleepsWithSource_) return SleepDataSource::thisApp().name;
    return sleepsWithSource_->dataSource.displayName();
}

std::optional<std::vector<EventsOfHour>> EventsOfDay::getEventsOfHours() const {
    return EventsOfHour::slices(eventsOfInterval.interval, pickups(), eventsOfInterval.walks());
}

EventsOfDay::Figures EventsOfDay::figures() const {
    bool excludeFocusTime = Settings::excludeFocusTime();
    std::vector<DateInterval> used = pickups(excludeFocusTime);
    Figures figures;
    figures.screenTime = statistics::roundedTotal(used);
    figures.pickupTimes = countOf(used);
    figures.checkingEvery = checkingEveryOf(used);
    figures.continuouslyUsage = statistics::longest(used);
    figures.longestPickup = durationOf(figures.continuouslyUsage);
    figures.walkingLife = walkingLifeOf(used, eventsOfInterval.walks());
    figures.firstPickupDate = firstPickupDate();
    figures.lastPickupDate = lastPickupDate();
    figures.sleepTime = totalOf(sleepsWithSource_ ? sleepsWithSource_->sleeps : pickupSleeps(excludeFocusTime));
    figures.bestBreak = statistics::longest(breaks(excludeFocusTime));
    return figures;
}

}  // namespace dorvane
