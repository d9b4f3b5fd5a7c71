#pragma once
// `Database`: the facade of the store, static members only. This header holds its
// backbone (the serial queue and today's cached events, the change notifications
// and their debouncing, the day roll-over timer, the observation of focus and tag
// records, the intent tag list, start-up) and includes the headers of its
// operations, so callers include this one.
//
// Rules every operation follows: it opens the store on the calling thread with the
// configuration Database::configureStore() installed (throwing the database's error,
// or DatabaseError -1 before configureStore(), when it cannot); list queries return
// ids, and getters return records, which are plain values; deletion is soft
// (isDeleted), and soft-deleted records read as absent everywhere; writes are
// write transactions on the calling thread, logged at debug level with "✍️ "
// lines; writes of pickups, walks, added alive intervals and focus records patch
// today's cached events. Any thread may call the operations; the timers and
// observations are registered on the calling thread, which must be the main thread.
#include <string>

#include "core/Modules/Database/DatabaseAppsDevices.hpp"
#include "core/Modules/Database/DatabaseFocuses.hpp"
#include "core/Modules/Database/DatabaseHousekeeping.hpp"
#include "core/Modules/Database/DatabaseIntervals.hpp"
#include "core/Modules/Database/DatabaseResets.hpp"
#include "core/Modules/Database/DatabaseStore.hpp"
#include "core/Modules/Database/DatabaseTags.hpp"
#include "core/Modules/Database/SafeSyncQueue.hpp"
#include "core/Statistics/EventsOfDay.hpp"

namespace dorvane::Database {

// The store's notifications, posted on the default centre with no object and no
// user info.
struct NotificationName {
    // Debounced: on the main thread 0.1 s after the last change of today's events.
    static const std::string& eventsOfTodayDidChange();
    // Debounced: on the main thread 0.1 s after the last change of live focus or tag records.
    static const std::string& focusesDidChange();
    // On the main queue once refreshEventsOfToday() has rebuilt today's events.
    static const std::string& dateOfTodayDidChange();
    // Synchronously on the writer's thread by the tag writes.
    static const std::string& updateRelevantShortcuts();
};

// The store's serial queue ("<suite id>.database"); it guards today's cached events.
SafeSyncQueue& queue();

// A copy of today's cached events; built on the first read for the current device
// and the devices merged with it.
EventsOfDay eventsOfToday();
// Rebuilds today's events on the store's queue, rewrites the screen-time and focus
// widget records, then posts dateOfTodayDidChange on the main queue. Returns at once.
void refreshEventsOfToday();

// Request the debounced notifications (and the widget rewrites that follow them).
// Any thread.
void notifyEventsOfTodayChanged();
void notifyFocusesChanged();

// Arms the day roll-over timer for one second after the next calendar midnight of
// the default region; on firing it refreshes today's events and arms itself again.
// Arming again replaces (and cancels) the pending timer, so one timer stands.
// REQUIRES: the main thread.
void setupRefreshEventsOfTodayTimer();

// Observes the live focus and tag records: every change requests focusesDidChange,
// a tag change also republishes the intent tag list. A second call replaces the
// first observations. REQUIRES: the main thread.
void observeFocusAndTagDataChanges();

// Publishes the live, unarchived, non-default tags, newest first, as the intent tag
// list (IntentDatabase::setTags) and reloads the focus widgets.
void updateTagsDisplayInIntent();

// Brings the store up, once per process at launch, on the main thread: configures
// and tests the file, starts the cloud sync, creates the device record and default
// tags, repairs the tags, arms the day timer, observes focus and tag records and
// publishes the intent tag list. Throws the first error; the steps after it do not
// run.
void start();

}  // namespace dorvane::Database
