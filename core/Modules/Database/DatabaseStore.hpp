#pragma once
// The store file: where it lives in the app-group container, the configuration
// every opening of it uses (schema version, migration, compaction), and the
// start-up check that it opens. configureStore() and testStore() run once, on the
// thread of Database::start(), before any other store use; the addresses and
// shouldCompactOnLaunch() may be read from any thread.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/objectstore/Configuration.hpp"
#include "platform/objectstore/Migration.hpp"

namespace dorvane::Database {

// `Database.DatabaseError`: the one case store(errorCode:), whose code is the
// object database's own (SQLite's primary result code), or -1 for a failure that
// is not an error of the database.
class DatabaseError : public std::runtime_error {
public:
    static DatabaseError store(int errorCode, const std::string& reason = {});
    int errorCode() const { return errorCode_; }

private:
    DatabaseError(int errorCode, const std::string& message) : std::runtime_error(message), errorCode_(errorCode) {}
    int errorCode_;
};

// The schema version of the store file.
inline constexpr std::uint64_t schemaVersion = 13;

// Addresses under the current container root. The store file lies in its own
// folder of the app-group container; the files SQLite keeps beside it belong to it.
std::filesystem::path storeFolderURL();
std::filesystem::path fileURL();
// The first backup of an unreadable store file; later ones get a number
// ("backup-2.sqlite", ...), so no backup is ever replaced.
std::filesystem::path backupURL();
// The store file, then its companion files.
std::vector<std::filesystem::path> fileURLs();
// Where versions before the store folder kept the file.
std::filesystem::path legacyStoreFileURL();

// Creates the store folder when missing, moves a store file left at the legacy
// address into it (with its companion files) when the folder has none, and
// installs the store's configuration as the process's default configuration.
// Throws std::filesystem::filesystem_error when the folder cannot be created or
// the legacy file cannot be moved; nothing is installed then.
void configureStore();

// The configuration configureStore() installs.
platform::ObjectStoreConfiguration storeConfiguration();

// Opens the store once. A file that is not a database, or is corrupt, is moved
// aside to the next free backup address (never replacing an earlier backup) with
// its companion files, so that the next start begins with an empty store. A file
// that is locked, unwritable, on a full disk or of a newer schema stays where it
// is. Every failure is logged and thrown as DatabaseError (the database's code,
// or -1, also when configureStore() has not run); a failing move throws the file
// system's error.
void testStore();

// The compaction rule: more than 50 MiB in the file and less than 40 % of it in use.
bool shouldCompactOnLaunch(std::uint64_t totalBytes, std::uint64_t usedBytes);

// The migration of a file written at an older schema version: the steps whose
// bound lies above the file's version, in order (see DatabaseMigration.cpp).
void migrateStore(platform::Migration& migration, std::uint64_t oldSchemaVersion);

}  // namespace dorvane::Database
