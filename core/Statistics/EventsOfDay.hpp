#pragma once
// `EventsOfDay`: one statistics day. It starts Settings::startOfDayScreenTime()
// seconds after the start of its calendar day and ends as long after the start of
// the next one (23 or 25 hours on daylight-saving days). It holds the day's events
// (EventsOfInterval), the sleep the chosen sleep app reported through the health
// store for its night, and the last pickup before the night and the first after
// it; from these it answers every figure of a day.
//
// A plain value: copies are independent. Except for what building fills in, every
// figure is computed on each call. Building, applying changes and the members that
// read the store (focuseDatas, and the pickup dates, breaks and asleepAt when a
// health-store night is held) run on a thread where the store may be used; the
// store's facade keeps today's day on its own queue. Nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/HealthManager/SleepDataSource.hpp"
#include "core/Statistics/EventsOfInterval.hpp"
#include "core/Statistics/Focuses.hpp"
#include "core/Statistics/ItemLikeEventsOfDay.hpp"

namespace dorvane {

class StatisticsRecords;

class EventsOfDay : public ItemLikeEventsOfDay {
public:
    // The statistics day of the date's calendar day (in the default region): a date
    // before the moved start of its day still builds that day, so with the start at
    // 04:00 a pickup at 02:00 belongs to the day before. Without device ids: this
    // installation and the devices merged with it. Asks the health manager for the
    // night when the chosen sleep source is another app, then finds the pickup
    // dates (updatePickupDates()).
    EventsOfDay(platform::Date date, const std::optional<std::vector<std::string>>& deviceIds);
    // The same day of the records' devices, its events and night found in records
    // read beforehand for a whole run of days (from the store where they do not reach).
    EventsOfDay(platform::Date date, const StatisticsRecords& records);
    // The copying form: the values as given; then, when either pickup date is
    // absent, updatePickupDates().
    EventsOfDay(platform::Date startOfDay, EventsOfInterval eventsOfInterval,
                std::optional<SleepDataWithDataSource> sleepsWithSource, std::optional<platform::Date> firstPickupDate,
                std::optional<platform::Date> lastPickupDate);

    // `EventsOfDay.defaultDeviceIds`: this installation followed by the devices merged with it.
    static std::vector<std::string> defaultDeviceIds();

    // A copy with the change applied to its events; the night of the health store
    // is not asked again, and both pickup dates are kept when both were set
    // (recomputed when one was absent).
    EventsOfDay appliedChange(const EventsOfInterval::EventsChangeType& change) const;
    // The store's patch of today: a copy with the changes applied to its events in
    // order, then updatePickupDates() rerun.
    EventsOfDay appliedChanges(const std::vector<EventsOfInterval::EventsChangeType>& changes) const;
    // Finds the last pickup before the night and the first after it from the
    // sleep-relevant pickups of the store, and replaces them by the day's longest
    // break when that break is longer than the night and starts before 08:00.
    void updatePickupDates() { updatePickupDates(nullptr); }

    // Whether the date lies in the day's interval, both ends included.
    bool contains(platform::Date date) const;
    // The day's phone use (EventsOfInterval::pickups()), less the reported sleep when
    // a health-store night is held.
    std::vector<platform::DateInterval> pickups() const;
    std::vector<platform::DateInterval> walks() const { return eventsOfInterval.walks(); }
    std::vector<platform::DateInterval> noDatas() const { return eventsOfInterval.noDatas(); }
    // The health store's night when held (even when empty), else the night between
    // the pickup dates less the pickups in it.
    std::vector<platform::DateInterval> sleeps() const;
    // Breaks between pickups, less those that overlap the night.
    std::vector<platform::DateInterval> breaks() const;
    // The day's focus sessions, whole (not clipped to the day); none when focus time
    // counts as screen time.
    std::vector<FocusData> focuseDatas() const;
    // The sleep app whose night is held; none when none is held.
    std::optional<SleepDataSource> sleepSource() const;
    // Its display name, or "Dorvane".
    std::string sleepSourceDisplayName() const;
    // The middle of the night between the last and the first pickup, else 04:00 of the day.
    platform::Date asleepAt() const;

    // ItemLikeEventsOfDay.
    platform::Date startOfDay() const override { return startOfDay_; }
    std::optional<double> screenTime() const override;
    std::optional<std::int64_t> pickupTimes() const override;
    std::optional<double> longestPickup() const override;
    std::optional<double> checkingEvery() const override;
    std::optional<double> walkingLife() const override;
    // From the health store's night when one is held, else the stored pickup dates.
    std::optional<platform::Date> firstPickupDate() const override;
    std::optional<platform::Date> lastPickupDate() const override;
    std::optional<double> sleepTime() const override;
    std::optional<platform::DateInterval> bestBreak() const override;
    std::optional<platform::DateInterval> continuouslyUsage() const override;
    // The day's clock hours from its start (23 or 25 on daylight-saving days).
    std::optional<std::vector<EventsOfHour>> getEventsOfHours() const override;

    // Every figure of the interface at once, from one reading of the settings and
    // one computation of the day's pickups, walks, breaks and night.
    struct Figures {
        std::optional<double> screenTime;
        std::optional<std::int64_t> pickupTimes;
        std::optional<double> longestPickup;
        std::optional<double> checkingEvery;
        std::optional<double> walkingLife;
        std::optional<platform::Date> firstPickupDate;
        std::optional<platform::Date> lastPickupDate;
        std::optional<double> sleepTime;
        std::optional<platform::DateInterval> bestBreak;
        std::optional<platform::DateInterval> continuouslyUsage;
    };
    Figures figures() const;

    // What building filled in: the health store's night (`_sleepsWithSource`) and the
    // pickup-derived dates (`_firstPickupDate`, `_lastPickupDate`), never those
    // derived from the health store's night.
    const std::optional<SleepDataWithDataSource>& sleepsWithSource() const { return sleepsWithSource_; }
    std::optional<platform::Date> storedFirstPickupDate() const { return firstPickupDate_; }
    std::optional<platform::Date> storedLastPickupDate() const { return lastPickupDate_; }

    EventsOfInterval eventsOfInterval;

private:
    void updatePickupDates(const StatisticsRecords* records);
    // The pickup dates around the health store's night, refined by the pickups next to it.
    std::optional<platform::Date> healthLastPickupDate() const;
    std::optional<platform::Date> healthFirstPickupDate() const;
    std::vector<platform::DateInterval> pickupSleeps(bool excludeFocusTime) const;
    std::vector<platform::DateInterval> pickupBreaks(bool excludeFocusTime) const;
    std::vector<platform::DateInterval> healthBreaks(bool excludeFocusTime) const;
    std::vector<platform::DateInterval> pickups(bool excludeFocusTime) const;
    std::vector<platform::DateInterval> breaks(bool excludeFocusTime) const;

    platform::Date startOfDay_;
    std::optional<SleepDataWithDataSource> sleepsWithSource_;
    std::optional<platform::Date> firstPickupDate_;
    std::optional<platform::Date> lastPickupDate_;
};

}  // namespace dorvane
