#pragma once
// What the cloud last confirmed of each record of one synced type: a fingerprint
// of the local state the cloud holds (a soft-deleted state: the cloud has the
// deletion). Kept in a small SQLite file of the sync engine's own beside the
// store ("<store name>.cloudsync.sqlite", table "confirmed"), so that it outlives
// the process: a push of everything then leaves out what the cloud already holds,
// and never sends an unchanged copy over a newer one another device saved.
//
// Writes are buffered (set/erase) and reach the file at flush(); a flush that
// fails is noted as a failed sync write (SyncWrites) and kept for the next one:
// a confirmation missing from the file only sends a record again. A clear is
// written at once: until it is on disk, the file would call records confirmed
// that the cloud lost, so its callers write nothing that counts on it. Any
// thread; guarded.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/objectstore/Configuration.hpp"

struct sqlite3;

namespace dorvane {

class CloudLedger {
public:
    // The file beside the store of the configuration.
    static std::filesystem::path pathBeside(const platform::ObjectStoreConfiguration& configuration);
    // A fingerprint of a text (FNV-1a, 64 bits, in hexadecimal): the same in every process.
    static std::string digest(const std::string& text);

    // Opens lazily at the first use; a file that cannot be opened leaves the
    // ledger empty and in memory (everything counts as unconfirmed).
    CloudLedger(std::filesystem::path path, std::string recordType);
    ~CloudLedger();
    CloudLedger(const CloudLedger&) = delete;
    CloudLedger& operator=(const CloudLedger&) = delete;

    // The confirmed fingerprint of the record, if any.
    std::optional<std::string> confirmed(const std::string& recordName);
    void set(const std::string& recordName, const std::string& print);
    void erase(const std::string& recordName);
    // Forgets every record of the type (the cloud lost the zone), in memory at once
    // and in the file; returns whether the file holds none any more.
    bool clear();
    // Writes what changed since the last flush in one transaction; returns whether
    // the file holds it all (nothing was waiting, or it was written).
    bool flush();

private:
    void loadLocked();
    bool openLocked();
    bool flushLocked();

    std::filesystem::path path_;
    std::string recordType_;
    std::mutex mutex_;
    bool loaded_ = false;
    sqlite3* db_ = nullptr;
    std::string openFailure_;
    std::map<std::string, std::string> prints_;
    std::map<std::string, std::optional<std::string>> dirty_;  // none: removed
    bool cleared_ = false;
};

}  // namespace dorvane
