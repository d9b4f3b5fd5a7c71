#pragma once
// The write steps the store's operations hand their records to, and the "✍️ "
// log lines they write. A step runs in a write transaction of the store it is
// given: its own, committed with the options given, or the caller's when one is
// open (so an operation may group steps). Steps run on the thread of the store
// handle (see ObjectStore.hpp); the message builders are pure and thread-safe.
#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane {

namespace StoreWrites {

using platform::CommitOptions;
using platform::Object;
using platform::ObjectStore;
using platform::Results;

// Runs the body in the open write transaction, or in one of its own.
void inWriteTransaction(ObjectStore& store, const std::function<void()>& body, const CommitOptions& options = {});

// The add operations: the record is added, replacing every property of a stored
// record with the same primary key (also those it leaves at their initial values).
void add(ObjectStore& store, const Object& record, const CommitOptions& options = {});
template <platform::ObjectRecord T>
void add(ObjectStore& store, const T& record, const CommitOptions& options = {}) {
    add(store, record.toObject(), options);
}

// Each REQUIRES a stored object of the class the operation names (ObjectUsageError
// objectNotStored otherwise) and updates `object` as well.
// editPickup: end.
void editPickup(ObjectStore& store, Object& pickup, platform::Date end);
// editPickups: isIgnoredForSleepTime of every pickup of the query.
void editPickups(ObjectStore& store, const Results& pickups, bool isIgnoredForSleepTime);
// editWalk, editAlive: start, then end.
void editInterval(ObjectStore& store, Object& walkOrAlive, platform::Date start, platform::Date end);
// deletePickup, deleteFocus, deleteApp (the latter without notifying observers):
// isDeleted; the record stays stored.
void markDeleted(ObjectStore& store, Object& record, const CommitOptions& options = {});
// deleteTag: every focus of `movedFocuses` gets tagId = migrateTo, then the tag is
// marked deleted, in one transaction.
void deleteTag(ObjectStore& store, Object& tag, const Results& movedFocuses, const std::string& migrateTo);
// archiveTag: isArchived.
void archiveTag(ObjectStore& store, Object& tag, bool archive);
// setCurrentDeviceLastSyncDate: lastSyncDate (the operation notifies no observer).
void setLastSyncDate(ObjectStore& store, Object& device, platform::Date date, const CommitOptions& options = {});

}  // namespace StoreWrites

// The texts of the store's write log lines; dates in their default description.
namespace StoreLog {

std::string addPickup(const std::string& id, platform::Date start, platform::Date end);
std::string editPickup(const std::string& id, platform::Date end);
std::string editPickups(const platform::DateInterval& interval, bool isIgnoredForSleepTime);
std::string deletePickup(const std::string& id);
std::string addWalk(const std::string& id, platform::Date start, platform::Date end);
std::string editWalk(const std::string& id, platform::Date start, platform::Date end);
std::string addAlive(const std::string& id, platform::Date start, platform::Date end);
std::string editAlive(const std::string& id, platform::Date start, platform::Date end);
// "✍️ Add Focus: " id, tagId, start, end, goal, progress, type, mode (absent as "-").
std::string addFocus(const Focus& focus);
std::string editFocus(const std::string& id);
std::string deleteFocus(const std::string& id);
// "✍️ Add Tag: " id, title, emoji (absent as "-"), colorHex and sort.
std::string addTag(const Tag& tag);
// A title or emoji that is not changed shows as "-".
std::string editTag(const std::string& id, const std::optional<std::string>& title,
                    const std::optional<std::string>& emoji);
std::string deleteTag(const std::string& id);
std::string addApp(const std::string& trackId, const std::string& trackName);
std::string deleteApp(const std::string& id);
std::string editDeviceLastSyncDate(const std::string& deviceId, platform::Date date);
std::string editDeviceRelation(const std::string& currentDeviceId, const std::string& otherDeviceId, bool isRelated);

// Hands the message to the shared logger at debug level, as a computation it runs
// only when a destination takes the line; `where` names the caller.
void write(const std::function<std::string()>& message, std::source_location where = std::source_location::current());

}  // namespace StoreLog

}  // namespace dorvane
