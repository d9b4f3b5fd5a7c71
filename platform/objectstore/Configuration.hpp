#pragma once
// How a store file is opened: where it is, the schema version and classes it holds,
// how an older file is migrated and when the file is compacted. The process keeps
// one default configuration, which ObjectStore::open() without arguments uses.
// A configuration is a plain value; the default is guarded and may be read and set
// from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/objectstore/ObjectSchema.hpp"

namespace platform {

class Migration;

struct ObjectStoreConfiguration {
    // Called once, inside the transaction that brings a file written at an older
    // schema version up to `schemaVersion`, after new tables and columns were added
    // (new properties hold their declared defaults) and before columns of removed
    // properties are dropped. Not called for a new file. An exception thrown here
    // rolls everything back and fails the open.
    using MigrationBlock = std::function<void(Migration& migration, std::uint64_t oldSchemaVersion)>;
    // Called when the file is opened while no other handle or observation token of
    // the process has it open, with the file's size and the bytes in use (page
    // count times page size, with and without the free pages). Returning true
    // compacts the file (VACUUM) before it is used; when another process holds the
    // file the compaction is skipped (and logged) and the opening goes on.
    using CompactionBlock = std::function<bool(std::uint64_t totalBytes, std::uint64_t usedBytes)>;

    std::filesystem::path fileURL;  // empty: the container root plus defaultFileName
    // Stored in the file (PRAGMA user_version). Whatever the version, an opening
    // brings the file to the configured classes by itself: a new class gets a
    // table, a new property a column holding its declared default in every stored
    // object (a made default is made once for them all), and a removed property's
    // column is dropped after the migration block. A property whose type changes
    // keeps its column; stored values read as the new type where SQLite converts
    // them. A file of a newer version is refused.
    std::uint64_t schemaVersion = 0;
    MigrationBlock migrationBlock;
    CompactionBlock shouldCompactOnLaunch;
    // The classes the file holds; empty: every class registered in the process.
    std::vector<std::shared_ptr<const ObjectSchema>> objectClasses;
    // How long an open or a write waits for a lock held by another connection
    // before it fails with SQLITE_BUSY: as long as the system's other files wait
    // (SqliteFile::writerWaitMilliseconds), since a writer on a busy machine can
    // hold the file for seconds.
    double busyTimeoutSeconds = 60.0;

    // The file name of a configuration that names no file, and the files SQLite
    // keeps beside a store file (its path with "-wal" and "-shm" appended), which
    // belong to it: moving or removing a store file means the same for them.
    static constexpr const char* defaultFileName = "default.sqlite";
    static std::vector<std::filesystem::path> companionFiles(const std::filesystem::path& file);

    static ObjectStoreConfiguration defaultConfiguration();
    static void setDefaultConfiguration(ObjectStoreConfiguration configuration);
};

}  // namespace platform
