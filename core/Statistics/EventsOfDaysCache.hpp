#pragma once
// The process-wide cache of runs of days built by start and count (EventsOfDays).
// A run is kept together with observations of the store records it read; a
// commit that changes them, a change of the user's devices, and a change of the
// settings the days depend on drop it (notices arrive on the main queue). At most
// EventsOfDays::cacheCapacity runs are kept, the least recently used dropped first.
// Internal to the framework; every member may be called from any thread.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Statistics/EventsOfDays.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/Observation.hpp"

namespace dorvane {

class EventsOfDaysCache {
public:
    static EventsOfDaysCache& shared();

    // A run being built: watches the records of the span from before the days are
    // read, so a commit while they are read is not missed.
    class Watch {
    public:
        bool isStale() const;

    private:
        friend class EventsOfDaysCache;
        std::uint64_t id = 0;
        std::uint64_t generation = 0;  // of the cache when watching began
        std::shared_ptr<struct WatchState> state;
    };

    // The cached days of that start instant and count, marked as used.
    std::optional<EventsOfDays::Days> find(platform::Date start, int count);
    // The count of clears so far: taken before a run reads anything (settings
    // included), and handed to watch().
    std::uint64_t generation() const;
    // Starts watching the alive, pickup, walk and focus records touching the span
    // for a run begun at that generation; none when the store cannot be watched
    // (the run is then not kept).
    std::optional<Watch> watch(const platform::DateInterval& span, std::uint64_t generation);
    // Keeps the run unless a watched commit already made it stale, or the cache was
    // cleared since watching began (the run may have read the old settings).
    void keep(platform::Date start, int count, EventsOfDays::Days days, Watch watch);
    // A run of no days reads nothing and is kept unwatched.
    void keepEmpty(platform::Date start);
    // Drops every run, and voids the runs being built now.
    void clear();
    std::size_t size() const;

    // For tests: called in keep() before the run is looked at, on the building
    // thread, so a test can hold a build there while it changes what the run read.
    void setBeforeKeepHook(std::function<void()> hook);

private:
    EventsOfDaysCache() = default;
    void drop(std::uint64_t id);
    void observeSettingsAndDevicesOnce(platform::ObjectStore& store);
    void insert(platform::Date start, int count, EventsOfDays::Days days, std::optional<Watch> watch);

    struct Entry {
        std::uint64_t id;
        platform::Date start;
        int count;
        EventsOfDays::Days days;
        std::optional<Watch> watch;
    };

    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // least recently used first
    std::uint64_t nextId_ = 1;
    std::uint64_t generation_ = 0;  // counts the clears
    std::function<void()> beforeKeep_;
    bool observing_ = false;
    std::vector<std::unique_ptr<platform::ObservationToken>> settingsTokens_;
    std::unique_ptr<platform::NotificationToken> devicesToken_;
};

}  // namespace dorvane
