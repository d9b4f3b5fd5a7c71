#pragma once
// The store's allowed apps and the user's devices: the record of the running device
// (made at start-up), its last sync time, the devices merged with it and the list
// of all devices. Operations of the Database facade (see Database.hpp for the
// rules they share); any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/Database/App.hpp"
#include "core/Modules/Database/AppStructure.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "platform/foundation/Date.hpp"

namespace dorvane::Database {

// Track ids of the live apps, oldest first.
std::vector<std::string> getApps();
// The app with that track id, deleted or not.
std::optional<App> getApp(const std::string& id);
// Stores the app (replacing one with the same track id whole, so a deleted app
// returns live with a new `created`) and returns its track id.
std::string addApp(const AppStructure& data);
// Soft-deletes the app; an unknown id changes nothing.
void deleteApp(const std::string& id);

// The live device record whose id is Settings::deviceId(); none before start-up
// made it.
std::optional<Device> getCurrentDevice();
// Adds the running device's record (named after the device) when there is no live
// one, replacing a soft-deleted record of the same id whole.
void createCurrentDeviceIfNeeded();
// Writes the date into the current device's lastSyncDate and returns its id; none
// (without error) when the store cannot be opened at first or there is no current
// device.
std::optional<std::string> setCurrentDeviceLastSyncDate(platform::Date date);
// Merges another device into the current device (appended once) or unmerges it
// (its first occurrence removed); returns the current device's id, none as above.
std::optional<std::string> setCurrentDeviceRelation(const std::string& with, bool isRelated);
// The current device's merged device ids in stored order; none without a current device.
std::optional<std::vector<std::string>> getDevicesRelatedToCurrentDevice();
// Ids of the live devices, in the store's order.
std::vector<std::string> getDevices();
// The live device with that id.
std::optional<Device> getDevice(const std::string& id);

}  // namespace dorvane::Database
