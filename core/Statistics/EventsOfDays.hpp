#pragma once
// `EventsOfDays`: the statistics days of a run of consecutive calendar days (a
// week, a month, a chart's range) with their totals and averages. Each day is any
// ItemLikeEventsOfDay. Runs built by start and count are kept in a process-wide
// cache, so showing the same range again costs a copy. The runs concerned are
// dropped, on the main queue, after a commit that changes a record touching a
// cached run's days (or the evening before its first day), a change of the user's
// devices, and a change of the start of day, of whether focus time counts or of the
// sleep source (such a clear also voids the runs being built at that moment, which
// may have read the old values); the cache holds a bounded number of runs, the
// least recently used going first. The cache is guarded, so runs may be built on several threads;
// building reads the store on the calling thread. Values are immutable snapshots.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Statistics/ItemLikeEventsOfDay.hpp"

namespace dorvane {

class EventsOfDays {
public:
    using Days = std::vector<std::shared_ptr<const ItemLikeEventsOfDay>>;

    struct Sum {
        double total = 0;
        double average = 0;
        bool operator==(const Sum&) const = default;
    };
    struct Count {
        std::int64_t total = 0;
        double average = 0;
        bool operator==(const Count&) const = default;
    };

    // The statistics days (EventsOfDay, default devices) of `start` and the `count` -
    // 1 calendar days after it, each with its figures computed once
    // (EventsOfDayFigures), from the cache when it holds that start (the same
    // instant) and count. REQUIRES: count >= 0.
    EventsOfDays(platform::Date start, int count);
    // A ready list of days; neither reads nor fills the cache.
    explicit EventsOfDays(Days eventsOfDays);

    // Empties the cache.
    static void clearCaches();
    // The runs the cache holds now.
    static std::size_t cachedRunCount();
    // How many runs the cache keeps at most.
    static constexpr std::size_t cacheCapacity = 16;

    const std::optional<platform::Date>& start() const { return start_; }
    const std::optional<int>& count() const { return count_; }
    const Days& eventsOfDays() const { return eventsOfDays_; }

    // Each average divides by the number of days that have the figure, and is 0
    // when none has it.
    Sum screenTime() const;
    Count pickupTimes() const;
    // The largest of the days; none when no day has one.
    std::optional<double> longestPickup() const;
    double averageCheckingEvery() const;
    Sum walkingLife() const;
    Sum indoorLife() const;
    // The mean clock time of the days' first and last pickups, whole seconds, within
    // a day; 0:00:00 without any. First pickups average as they are; last pickups
    // around midnight, a time before noon counting as the next day's (23:35 and
    // 00:35 give 00:05), as the chart's points do.
    TimeOfDayComponents averageFirstPickup() const;
    TimeOfDayComponents averageLastPickup() const;
    // Mean durations of the days' best break, longest pickup and sleep.
    double averageBestBreak() const;
    double averageContinuouslyUsage() const;
    double averageSleepTime() const;

private:
    std::optional<platform::Date> start_;
    std::optional<int> count_;
    Days eventsOfDays_;
};

}  // namespace dorvane
