#pragma once
// The two resets (soft deletion of the screen-time data or of the focus data, for
// every device or the running one) and the CSV export of the store. Each runs its
// store work on the store's queue and returns a promise; the resets finish on the
// main queue by rebuilding today's events. Operations of the Database facade (see
// Database.hpp); any thread.
#include <filesystem>
#include <vector>

#include "platform/foundation/Promise.hpp"

namespace dorvane::Database {

// Soft-deletes the alive, walk and pickup records, then restores the start-up data.
platform::Promise<void> resetScreentimeData(bool onlyCurrentDevice);
// Soft-deletes the focus records and, for all devices, every tag, then restores
// the start-up data (so the default tags come back live under their ids).
platform::Promise<void> resetFocusData(bool onlyCurrentDevice);

// Writes one CSV file per exported type (Alive, Device, Focus, Pickup, Tag, Walk,
// in this order) of the live records and fulfils with their paths in that order.
// The files are named "<export time stamp>-<Type>.csv" and lie in a folder of
// their own, made for this export in the process's temporary directory, that only
// the user may enter; each file is readable and writable by the user only.
// Nothing here removes earlier exports.
platform::Promise<std::vector<std::filesystem::path>> exportCSVFile();

}  // namespace dorvane::Database
