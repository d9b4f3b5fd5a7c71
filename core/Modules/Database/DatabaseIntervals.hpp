#pragma once
// Pickups, walks and alive intervals in the store: queries by interval and device,
// by id, the latest, by exact start or end, the pickups around the night, and the
// writes that add, change, flag and soft-delete them. The interval queries select a
// record when its start or its end lies in the interval (both bounds included), so
// a record spanning the whole interval is not selected; an empty device list
// selects nothing. Operations of the Database facade (see Database.hpp); any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "platform/foundation/Date.hpp"

namespace dorvane::Database {

using DeviceIds = std::vector<std::string>;

// Ids of live records touching the interval, by start; records without a positive
// interval are left out.
std::vector<std::string> getAlives(const platform::DateInterval& between, const DeviceIds& deviceIds);
std::vector<std::string> getPickups(const platform::DateInterval& between, const DeviceIds& deviceIds);
std::vector<std::string> getWalks(const platform::DateInterval& between, const DeviceIds& deviceIds);
// Ids of live focus records touching the interval, in the store's order, zero-length ones included.
std::vector<std::string> getFocuses(const platform::DateInterval& between, const DeviceIds& deviceIds);

// The live record with that id.
std::optional<Alive> getAlive(const std::string& id);
std::optional<Pickup> getPickup(const std::string& id);
std::optional<Walk> getWalk(const std::string& id);

// The live record of those devices with the latest end.
std::optional<Alive> getLatestAlive(const DeviceIds& deviceIds);
std::optional<Pickup> getLatestPickup(const DeviceIds& deviceIds);
std::optional<Walk> getLatestWalk(const DeviceIds& deviceIds);
// A live pickup of those devices that starts at `start` or ends at `end`.
std::optional<Pickup> getPickup(platform::Date start, platform::Date end, const DeviceIds& deviceIds);

// Sleep-relevant pickups (not flagged isIgnoredForSleepTime): the id of the
// earliest-starting one starting in the interval, and of the latest-ending one
// touching it.
std::optional<std::string> getFirstPickup(const platform::DateInterval& between, const DeviceIds& deviceIds);
std::optional<std::string> getLastPickup(const platform::DateInterval& between, const DeviceIds& deviceIds);

// Seconds of all live pickups of one device, over its whole history.
double getScreenTime(const std::string& deviceId);

// Add a record of this device with a new id (dates not checked) and return the id.
std::string addPickup(platform::Date start, platform::Date end);
std::string addWalk(platform::Date start, platform::Date end);
std::string addAlive(platform::Date start, platform::Date end);
// One walk per interval, in one transaction; their ids in order.
std::vector<std::string> addWalks(const std::vector<platform::DateInterval>& intervals);

// Change a live record; an id naming no live record writes nothing. Each returns the id.
std::string editPickup(const std::string& id, platform::Date end);
std::string editWalk(const std::string& id, platform::Date start, platform::Date end);
// Does not patch today's cached events.
std::string editAlive(const std::string& id, platform::Date start, platform::Date end);
// Sets the sleep flag on every live pickup of those devices touching the interval;
// their ids.
std::vector<std::string> editPickups(const platform::DateInterval& between, bool isIgnoredForSleepTime,
                                     const DeviceIds& deviceIds);
// Soft-deletes a live pickup.
void deletePickup(const std::string& id);

}  // namespace dorvane::Database
