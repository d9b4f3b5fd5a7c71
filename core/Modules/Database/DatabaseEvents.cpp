// The backbone of the Database facade: its queue and today's cached events, the
// notification names, the two debouncers and the day roll-over timer.
#include <memory>
#include <mutex>
#include <optional>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Statistics/WidgetDatabaseRefresh.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/Promise.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane::Database {

using platform::DispatchQueue;
using platform::Timer;

namespace {

constexpr double debounceSeconds = 0.1;
// The day timer fires this long after the calendar midnight.
constexpr double dayRollOverDelaySeconds = 1;

// A notification that a burst of requests posts once, 0.1 s after the last one.
// The pending timer is cancelled and replaced on the main queue only, so the two
// steps never interleave with another request.
class Debouncer {
public:
    explicit Debouncer(std::function<void()> fire) : fire_(std::move(fire)) {}

    void request() {
        DispatchQueue::main()->async([this] {
            if (timer_) timer_->invalidate();
            timer_ = Timer::scheduledTimer(debounceSeconds, false, [this](Timer&) {
                timer_.reset();
                fire_();
            });
        });
    }

private:
    std::function<void()> fire_;
    std::shared_ptr<Timer> timer_;  // main thread only
};

void post(const std::string& name) {
    platform::NotificationCenter::defaultCenter().post(name);
}

// Made once and never destroyed: worker threads and timers may still reach them
// while the process exits.
Debouncer& eventsOfTodayDebouncer() {
    static Debouncer* debouncer = new Debouncer([] {
        post(NotificationName::eventsOfTodayDidChange());
        WidgetDatabaseRefresh::refreshScreenTimeToday();
    });
    return *debouncer;
}

Debouncer& focusesDebouncer() {
    static Debouncer* debouncer = new Debouncer([] {
        post(NotificationName::focusesDidChange());
        WidgetDatabaseRefresh::refreshFocusTimeToday();
        WidgetDatabaseRefresh::updateFocusTags();
    });
    return *debouncer;
}

// Guarded by queue(): read and written only inside its blocks.
std::optional<EventsOfDay>& cachedEvents() {
    static auto* events = [] {
        auto* made = new std::optional<EventsOfDay>;
        // Today's events belong to the store they were read from.
        platform::ProcessReset::add([made] { queue().safeSync([made] { made->reset(); }); });
        return made;
    }();
    return *events;
}

EventsOfDay& cachedEventsBuiltIfNeeded() {
    auto& events = cachedEvents();
    if (!events) events.emplace(platform::Date::now(), std::nullopt);
    return *events;
}

std::shared_ptr<Timer>& dayRollOverTimer() {  // main thread only
    static auto* timer = new std::shared_ptr<Timer>;
    return *timer;
}

}  // namespace

#define DORVANE_DATABASE_NOTIFICATION(member)                                 \
    const std::string& NotificationName::member() {                           \
        static const std::string name = "Database.NotificationName." #member; \
        return name;                                                          \
    }
DORVANE_DATABASE_NOTIFICATION(eventsOfTodayDidChange)
DORVANE_DATABASE_NOTIFICATION(focusesDidChange)
DORVANE_DATABASE_NOTIFICATION(dateOfTodayDidChange)
DORVANE_DATABASE_NOTIFICATION(updateRelevantShortcuts)
#undef DORVANE_DATABASE_NOTIFICATION

SafeSyncQueue& queue() {
    static auto* instance = new SafeSyncQueue(SuiteIdentifier::dotted("database"));
    return *instance;
}

EventsOfDay eventsOfToday() {
    return queue().safeSync([] { return cachedEventsBuiltIfNeeded(); });
}

void notifyEventsOfTodayChanged() {
    eventsOfTodayDebouncer().request();
}

void notifyFocusesChanged() {
    focusesDebouncer().request();
}

void refreshEventsOfToday() {
    auto rebuilt = platform::Promise<void>::value().then(queue().queue(), [] {
        EventsOfDay events(platform::Date::now(), std::nullopt);
        queue().safeSync([&] { detail::setEventsOfToday(std::move(events)); });
        WidgetDatabaseRefresh::refreshScreenTimeToday();
        WidgetDatabaseRefresh::refreshFocusTimeToday();
    });
    static_cast<void>(rebuilt.done([] { post(NotificationName::dateOfTodayDidChange()); }));
}

void setupRefreshEventsOfTodayTimer() {
    platform::Date now = platform::Date::now();
    platform::Date fireDate = startOfDay(addingDay(now, 1)) + dayRollOverDelaySeconds;
    auto& timer = dayRollOverTimer();
    // One timer stands for the next midnight: arming again cancels the pending one.
    if (timer) timer->invalidate();
    timer = Timer::scheduledTimer(fireDate - now, false, [](Timer&) {
        refreshEventsOfToday();
        setupRefreshEventsOfTodayTimer();
    });
}

namespace detail {

void setEventsOfToday(EventsOfDay events) {
    cachedEvents() = std::move(events);
    notifyEventsOfTodayChanged();
}

void patchEventsOfToday(const std::vector<EventsOfInterval::EventsChangeType>& changes) {
    queue().safeSync([&] { setEventsOfToday(cachedEventsBuiltIfNeeded().appliedChanges(changes)); });
}

void postUpdateRelevantShortcuts() {
    post(NotificationName::updateRelevantShortcuts());
}

}  // namespace detail

}  // namespace dorvane::Database
