/*
 * Reads and writes alive, pickup and walk records, plus focus ids by interval, and opens a new
 * store handle on every call. Each write goes through StoreWrites and is logged through StoreLog.
 * Adds, edits of pickups and walks, and pickup flag changes and deletions then patch today's
 * cached events with the changed ids. Lookups by id and edits refresh their handle before reading.
 * The interval queries do not.
 */
#include "core/Modules/Database/DatabaseIntervals.hpp"

#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/StoreWrites.hpp"

namespace dorvane::Database {

using Change = EventsOfInterval::EventsChangeType;
using detail::openStore;
using platform::Date;
using platform::DateInterval;
using platform::Object;
using platform::ObjectStore;
using platform::Results;

namespace {

template <class T>
const std::string& className() {
    // The schema's class name is used for the untyped store->object() lookups in the edits and in
    // deletePickup.
    return T::objectSchema()->className();
}

// The live records of the devices whose start or end lies in the interval.
template <class T>
Results touching(ObjectStore& store, const DateInterval& between, const DeviceIds& deviceIds) {
    // Liveness and device are one filter, and the start/end alternative is the second, ANDed with
    // it. The OR therefore never lets in a deleted record or one from another device.
    return store.objects<T>()
        .filter("isDeleted != true && deviceId in %@", deviceIds)
        .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", between.start(), between.end(), between.start(),
                between.end());
}

// By start, without records lacking a positive interval.
template <class T>
std::vector<std::string> intervalQuery(const DateInterval& between, const DeviceIds& deviceIds) {
    auto store = openStore();
    std::vector<std::string> ids;
    for (const Object& object : touching<T>(*store, between, deviceIds).sorted("start")) {
        auto id = detail::textId(object);
        // A record whose interval() is none, or has a zero or negative duration, is skipped.
        // Example: a walk from 10:00 to 10:00 is touching but is not returned.
        auto interval = T::fromObject(object).interval();
        if (id && interval && interval->duration() > 0) ids.push_back(*id);
    }
    return ids;
}

template <class T>
std::optional<T> liveRecord(const std::string& id) {
    auto store = openStore();
    // Refreshed before the lookup, like editedObject and deletePickup, so the id check sees the
    // handle's latest state.
    store->refresh();
    auto record = store->object<T>(id);
    if (!record || record->isDeleted) return std::nullopt;
    return record;
}

template <class T>
std::optional<T> latest(const DeviceIds& deviceIds) {
    auto store = openStore();
    // Sorted by end with ascending false, so first() is the record with the latest end. Which one
    // wins on equal ends is up to the store.
    auto found =
        store->objects<T>().filter("isDeleted != true && deviceId in %@", deviceIds).sorted("end", false).first();
    if (!found) return std::nullopt;
    return T::fromObject(*found);
}

// Adds the record and logs it; its id.
template <class T, class Message>
std::string addRecord(const T& record, Message message) {
    auto store = openStore();
    StoreWrites::add(*store, record);
    // start, end and id are dereferenced unchecked, so they must be set when the record is built.
    // The message is only built if StoreLog::write calls the lambda.
    StoreLog::write([&] { return message(*record.id, *record.start, *record.end); });
    return *record.id;
}

// The live stored object of an edit; none when the first opening fails (quietly)
// or the record is missing or deleted.
std::optional<Object> editedObject(const std::string& className, const std::string& id) {
    // Only this first opening is caught. The callers open a second handle for the write, and that
    // call can still throw.
    std::shared_ptr<ObjectStore> store;
    try {
        store = openStore();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    store->refresh();
    auto object = store->object(className, id);
    if (!object || object->get<bool>("isDeleted")) return std::nullopt;
    return object;
}

Results sleepRelevantPickups(ObjectStore& store, const DeviceIds& deviceIds) {
    // Deleted pickups and pickups flagged as ignored for sleep are both excluded, so the night's
    // first and last pickup ignore them.
    return store.objects<Pickup>().filter("isDeleted == false && isIgnoredForSleepTime == false && deviceId in %@",
                                          deviceIds);
}

}  // namespace

std::vector<std::string> getAlives(const DateInterval& between, const DeviceIds& deviceIds) {
    return intervalQuery<Alive>(between, deviceIds);
}

std::vector<std::string> getPickups(const DateInterval& between, const DeviceIds& deviceIds) {
    return intervalQuery<Pickup>(between, deviceIds);
}

std::vector<std::string> getWalks(const DateInterval& between, const DeviceIds& deviceIds) {
    return intervalQuery<Walk>(between, deviceIds);
}

std::vector<std::string> getFocuses(const DateInterval& between, const DeviceIds& deviceIds) {
    auto store = openStore();
    return detail::ids(touching<Focus>(*store, between, deviceIds));
}

std::optional<Alive> getAlive(const std::string& id) {
    return liveRecord<Alive>(id);
}
std::optional<Pickup> getPickup(const std::string& id) {
    return liveRecord<Pickup>(id);
}
std::optional<Walk> getWalk(const std::string& id) {
    return liveRecord<Walk>(id);
}

std::optional<Alive> getLatestAlive(const DeviceIds& deviceIds) {
    return latest<Alive>(deviceIds);
}
std::optional<Pickup> getLatestPickup(const DeviceIds& deviceIds) {
    return latest<Pickup>(deviceIds);
}
std::optional<Walk> getLatestWalk(const DeviceIds& deviceIds) {
    return latest<Walk>(deviceIds);
}

std::optional<Pickup> getPickup(Date start, Date end, const DeviceIds& deviceIds) {
    auto store = openStore();
    auto found = store->objects<Pickup>()
                     .filter("isDeleted != true && deviceId in %@", deviceIds)
                     .filter("start == %@ || end == %@", start, end)
                     .first();
    if (!found) return std::nullopt;
    return Pickup::fromObject(*found);
}

std::optional<std::string> getFirstPickup(const DateInterval& between, const DeviceIds& deviceIds) {
    auto store = openStore();
    auto first = sleepRelevantPickups(*store, deviceIds)
                     .filter("start BETWEEN {%@, %@}", between.start(), between.end())
                     .sorted("start")
                     .first();
    if (!first) return std::nullopt;
    return detail::textId(*first);
}

std::optional<std::string> getLastPickup(const DateInterval& between, const DeviceIds& deviceIds) {
    auto store = openStore();
    auto last = sleepRelevantPickups(*store, deviceIds)
                    .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", between.start(), between.end(),
                            between.start(), between.end())
                    .sorted("end")
                    .last();
    if (!last) return std::nullopt;
    return detail::textId(*last);
}

double getScreenTime(const std::string& deviceId) {
    auto store = openStore();
    double total = 0;
    for (const Object& object : store->objects<Pickup>().filter("isDeleted != true && deviceId == %@", deviceId))
        if (auto interval = Pickup::fromObject(object).interval()) total += interval->duration();
    return total;
}

std::string addPickup(Date start, Date end) {
    std::string id = addRecord(Pickup(start, end), StoreLog::addPickup);
    // The cache is patched only after addRecord has returned from the store write.
    detail::patchEventsOfToday({Change::pickup(id)});
    return id;
}

std::string addWalk(Date start, Date end) {
    std::string id = addRecord(Walk(start, end), StoreLog::addWalk);
    detail::patchEventsOfToday({Change::walk(id)});
    return id;
}

std::string addAlive(Date start, Date end) {
    std::string id = addRecord(Alive(start, end), StoreLog::addAlive);
    detail::patchEventsOfToday({Change::alive(id)});
    return id;
}

std::vector<std::string> addWalks(const std::vector<DateInterval>& intervals) {
    std::vector<Walk> walks;
    // The walks are built before the write, so their ids are already set and can be collected
    // afterwards from the same objects.
    for (const auto& interval : intervals) walks.emplace_back(interval.start(), interval.end());
    auto store = openStore();
    store->write([&] {
        // UpdatePolicy::error makes an id clash fail instead of replacing the stored walk.
        for (const Walk& walk : walks) store->add(walk, ObjectStore::UpdatePolicy::error);
    });
    std::vector<std::string> ids;
    std::vector<Change> changes;
    for (const Walk& walk : walks) {
        ids.push_back(*walk.id);
        changes.push_back(Change::walk(*walk.id));
    }
    // One patch call carries every new walk's change.
    detail::patchEventsOfToday(changes);
    return ids;
}

std::string editPickup(const std::string& id, Date end) {
    // The cache is patched even when no live record was found and nothing was written.
    if (auto pickup = editedObject(className<Pickup>(), id)) {
        StoreWrites::editPickup(*openStore(), *pickup, end);
        StoreLog::write([&] { return StoreLog::editPickup(id, end); });
    }
    detail::patchEventsOfToday({Change::pickup(id)});
    return id;
}

std::string editWalk(const std::string& id, Date start, Date end) {
    if (auto walk = editedObject(className<Walk>(), id)) {
        StoreWrites::editInterval(*openStore(), *walk, start, end);
        StoreLog::write([&] { return StoreLog::editWalk(id, start, end); });
    }
    detail::patchEventsOfToday({Change::walk(id)});
    return id;
}

std::string editAlive(const std::string& id, Date start, Date end) {
    if (auto alive = editedObject(className<Alive>(), id)) {
        StoreWrites::editInterval(*openStore(), *alive, start, end);
        StoreLog::write([&] { return StoreLog::editAlive(id, start, end); });
    }
    return id;
}

std::vector<std::string> editPickups(const DateInterval& between, bool isIgnoredForSleepTime,
                                     const DeviceIds& deviceIds) {
    auto store = openStore();
    auto pickups = touching<Pickup>(*store, between, deviceIds);
    // The ids are read from the results before the flag is written, and the same results object is
    // handed to the write.
    std::vector<std::string> ids = detail::ids(pickups);
    StoreWrites::editPickups(*store, pickups, isIgnoredForSleepTime);
    StoreLog::write([&] { return StoreLog::editPickups(between, isIgnoredForSleepTime); });
    std::vector<Change> changes;
    for (const auto& id : ids) changes.push_back(Change::pickup(id));
    detail::patchEventsOfToday(changes);
    return ids;
}

void deletePickup(const std::string& id) {
    auto store = openStore();
    store->refresh();
    auto pickup = store->object(className<Pickup>(), id);
    // Unlike editedObject, a failed opening here is not caught. An already deleted pickup returns
    // without logging or patching.
    if (!pickup || pickup->get<bool>("isDeleted")) return;
    // The write goes through a new handle from openStore, not through the one used for the lookup.
    StoreWrites::markDeleted(*openStore(), *pickup);
    StoreLog::write([&] { return StoreLog::deletePickup(id); });
    detail::patchEventsOfToday({Change::pickup(id)});
}

}  // namespace dorvane::Database
