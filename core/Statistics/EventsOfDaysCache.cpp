#include "core/Statistics/EventsOfDaysCache.hpp"

#include <atomic>
#include <exception>

#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/StatisticsSupport.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {

using platform::Date;
using platform::ResultsChange;

struct WatchState {
    std::atomic<bool> stale{false};
    std::vector<std::unique_ptr<platform::NotificationToken>> tokens;
};

bool EventsOfDaysCache::Watch::isStale() const {
    return state->stale.load();
}

EventsOfDaysCache& EventsOfDaysCache::shared() {
    // Never destroyed: notices may still arrive while the process exits.
    static auto* cache = [] {
        auto* made = new EventsOfDaysCache();
        // The runs and the observed devices belong to the store they were read from.
        platform::ProcessReset::add([made] {
            made->clear();
            std::vector<std::unique_ptr<platform::ObservationToken>> settings;
            std::unique_ptr<platform::NotificationToken> devices;
            {
                std::lock_guard lock(made->mutex_);
                made->observing_ = false;
                settings.swap(made->settingsTokens_);
                devices.swap(made->devicesToken_);
            }
            // Ended outside the lock: a notice under way takes it.
        });
        return made;
    }();
    return *cache;
}

std::optional<EventsOfDays::Days> EventsOfDaysCache::find(Date start, int count) {
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->start != start || entry->count != count) continue;
        if (entry->watch && entry->watch->isStale()) continue;  // its drop is on the way
        entries_.splice(entries_.end(), entries_, entry);
        return entries_.back().days;
    }
    return std::nullopt;
}

std::uint64_t EventsOfDaysCache::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

std::optional<EventsOfDaysCache::Watch> EventsOfDaysCache::watch(const platform::DateInterval& span,
                                                                 std::uint64_t generation) {
    try {
        auto store = statistics::openStore();
        observeSettingsAndDevicesOnce(*store);
        Watch watch;
        watch.state = std::make_shared<WatchState>();
        {
            std::lock_guard lock(mutex_);
            watch.id = nextId_++;
            watch.generation = generation;
        }
        std::weak_ptr<WatchState> weak = watch.state;
        auto block = [weak, id = watch.id](const ResultsChange& change) {
            if (change.kind == ResultsChange::Kind::initial) return;
            if (auto state = weak.lock()) state->stale = true;
            EventsOfDaysCache::shared().drop(id);
        };
        // Every record touching the span, of any device, deleted or not: a little more than
        // the days read, so that the indexes alone answer the observation's query.
        for (const auto& schema :
             {Alive::objectSchema(), Pickup::objectSchema(), Walk::objectSchema(), Focus::objectSchema()}) {
            watch.state->tokens.push_back(store->objects(schema->className())
                                              .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", span.start(),
                                                      span.end(), span.start(), span.end())
                                              .observe(block));
        }
        return watch;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void EventsOfDaysCache::keep(Date start, int count, EventsOfDays::Days days, Watch watch) {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        hook = beforeKeep_;
    }
    if (hook) hook();
    if (watch.isStale()) return;
    insert(start, count, std::move(days), std::move(watch));
}

void EventsOfDaysCache::setBeforeKeepHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeKeep_ = std::move(hook);
}

void EventsOfDaysCache::keepEmpty(Date start) {
    insert(start, 0, {}, std::nullopt);
}

void EventsOfDaysCache::insert(Date start, int count, EventsOfDays::Days days, std::optional<Watch> watch) {
    std::list<Entry> released;  // destroyed after the lock: ending an observation waits for the store's lock
    {
        std::lock_guard lock(mutex_);
        // A clear since the run began to be built: it may hold what the clear was for.
        if (watch && watch->generation != generation_) return;
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            auto next = std::next(entry);
            if (entry->start == start && entry->count == count) released.splice(released.end(), entries_, entry);
            entry = next;
        }
        std::uint64_t id = watch ? watch->id : nextId_++;
        entries_.push_back(Entry{id, start, count, std::move(days), std::move(watch)});
        while (entries_.size() > EventsOfDays::cacheCapacity)
            released.splice(released.end(), entries_, entries_.begin());
    }
}

void EventsOfDaysCache::drop(std::uint64_t id) {
    std::list<Entry> released;
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (entry->id != id) continue;
        released.splice(released.end(), entries_, entry);
        break;
    }
    // `released` must outlive the lock: declared before it, destroyed after it.
}

void EventsOfDaysCache::clear() {
    std::list<Entry> released;
    std::lock_guard lock(mutex_);
    released.swap(entries_);
    ++generation_;
}

std::size_t EventsOfDaysCache::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void EventsOfDaysCache::observeSettingsAndDevicesOnce(platform::ObjectStore& store) {
    std::lock_guard lock(mutex_);
    if (observing_) return;
    // The days depend on the merged devices and on these settings; any change drops every run.
    devicesToken_ = store.objects<Device>().observe([](const ResultsChange& change) {
        if (change.kind == ResultsChange::Kind::update) EventsOfDaysCache::shared().clear();
    });
    for (const std::string& name : {Settings::NotificationName::startOfDayScreenTimeChanged(),
                                    Settings::NotificationName::excludeFocusTimeChanged(),
                                    Settings::NotificationName::defaultSleepSourceDidChange()}) {
        settingsTokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [](const platform::Notification&) { EventsOfDaysCache::shared().clear(); }));
    }
    observing_ = true;
}

}  // namespace dorvane
