#pragma once
// Shared by the sources of the Database facade only: opening the store, the cache
// of today's events and the small query helpers every operation uses.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Statistics/EventsOfDay.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/Results.hpp"

namespace dorvane::Database::detail {

// A handle on the store file with the configuration configureStore() installed, on
// the calling thread. Throws DatabaseError (-1) before configureStore() and the
// database's error when the file cannot be opened.
std::shared_ptr<platform::ObjectStore> openStore();

// Replaces today's cached events and requests eventsOfTodayDidChange.
// REQUIRES: inside Database::queue().safeSync.
void setEventsOfToday(EventsOfDay events);
// Reads today's cached events, applies the changes and stores the result in one
// pass through the store's queue, so concurrent writers never drop each other's
// patch.
void patchEventsOfToday(const std::vector<EventsOfInterval::EventsChangeType>& changes);

// Posts updateRelevantShortcuts on the calling thread.
void postUpdateRelevantShortcuts();

// The text id of an object; none when it has none.
std::optional<std::string> textId(const platform::Object& object);
// The text ids of the results, in their order; objects without an id are left out.
std::vector<std::string> ids(const platform::Results& results);

}  // namespace dorvane::Database::detail
