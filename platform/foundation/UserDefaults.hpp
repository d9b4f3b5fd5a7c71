#pragma once
// A preferences suite: one SQLite file of key → property-list value, shared by
// every process that opens the same suite name. Every read sees the last
// committed write of any process (nothing is cached); a write replaces one value
// in one transaction, so a process killed mid-run leaves every committed value
// readable. A suite follows the container root: when the root is set again, it
// closes its file and opens the one under the new root on its next use. Thread-safe;
// safe to keep across fork() (the child reopens).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/PropertyList.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class UserDefaults {
public:
    // The suite named suiteName, file "<root>/<suiteName>/Library/Preferences/<suiteName>.sqlite".
    // Gives no suite for names the platform reserves or that are not a plain file name.
    static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);
    // The standard suite of the running process, named after its main bundle's identifier.
    static std::shared_ptr<UserDefaults> standard();
    // Where a suite of that name keeps its file (for tools and tests).
    static std::filesystem::path pathForSuite(const std::string& suiteName);

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& suiteName() const { return suiteName_; }
    // The file under the current root.
    std::filesystem::path path() const;

    // The stored value, or none when nothing is stored (or the store cannot be read,
    // or the stored bytes are not of the form their type tag says, which is logged).
    std::optional<PropertyList> object(const std::string& key) const;
    // Replaces the stored value. Returns false (and logs) when the write failed, which
    // leaves the stored value as it was: SQLite refused it (too big), or the key or a
    // text is not UTF-8, or the value nests too deeply to be read back.
    bool set(const std::string& key, const PropertyList& value);
    bool removeObject(const std::string& key);
    // Removes every stored key, whatever its value holds.
    bool removeAllObjects();
    // Why the last write that failed (set, removeObject, removeAllObjects) failed:
    // the file and SQLite's words ("…/app.sqlite: database or disk is full"), or the
    // refusal of the value. Empty until a write failed. A failure that repeats (the
    // same file and cause, whatever succeeded between, whichever suite object met it)
    // is logged once, with its count when another one comes or the process ends.
    std::string lastWriteFailure() const;
    // The writes to any suite that failed in this process (since its start or its
    // last reset), for a caller that must not end well after one failed: take the
    // count before the work, and after it ask for the first failure after that count.
    static std::uint64_t writeFailureCount();
    // "<file>: <cause>" of the first failed write noted after `count` of them, if any.
    static std::optional<std::string> firstWriteFailureAfter(std::uint64_t count);
    // Every stored key with its value; keys whose value does not decode are left out
    // (and logged).
    std::map<std::string, PropertyList> dictionaryRepresentation() const;

    // One stored row as it is, for tools that must show and remove what does not decode.
    struct StoredValue {
        std::string key;                    // the stored key bytes (need not be UTF-8)
        int typeTag = 0;                    // the stored type tag
        std::optional<PropertyList> value;  // none when the stored value does not decode
        std::string problem;                // why it does not, when it does not
        std::string bytes;                  // the stored bytes of a value that does not decode
    };
    // Every row with a key, ordered by key; rows without a key are skipped and
    // logged. None when the suite cannot be read (logged).
    std::optional<std::vector<StoredValue>> storedValues() const;

    // The raw stored bytes of a data value, without conversion: for readers that
    // decode the stored bytes themselves, and benchmarks. None when the key holds
    // no data value.
    std::optional<Data> rawData(const std::string& key) const;
    // The same bytes handed to read where SQLite holds them, without a copy (a year
    // of records is most of a megabyte). The suite stays locked during the call:
    // read must not use this suite. False, without a call, when the key holds no
    // data value.
    bool readRawData(const std::string& key, const std::function<void(std::string_view)>& read) const;

    // For a store that must go on whatever befell its file: when SQLite cannot read the
    // suite's file as a database (not a database, or damaged), moves it and its
    // companions aside ("<suite>.damaged-N.sqlite", logged) so the suite starts afresh.
    // A file that is only locked, missing or unreachable is left alone. Returns the
    // place the file went to, or none when it was kept.
    std::optional<std::filesystem::path> setAsideIfUnreadable();

    // Lowers SQLite's largest string or blob on this process's connection, so tests can
    // meet an oversized value without making one.
    void setLengthLimitForTesting(int bytes);

    static constexpr int kStatementCount = 5;

private:
    friend class Container;
    // Every suite in use takes its file under the new root (Container::setRoot).
    static void rootDidChange();

    UserDefaults(std::string suiteName, std::filesystem::path path);
    sqlite3* connection() const;  // REQUIRES: mutex_ held
    void closeConnection() const;  // REQUIRES: mutex_ held
    sqlite3_stmt* statement(int which) const;  // REQUIRES: mutex_ held
    // Notes and logs a failed write; returns false. REQUIRES: mutex_ held
    bool writeFailedLocked(const std::string& what, sqlite3* db);
    // Keeps why a write failed, for this suite and the process (which names the file
    // unless `failure` does). REQUIRES: mutex_ held
    void noteWriteFailureLocked(std::string failure, bool namesFile = false);

    std::string suiteName_;
    std::filesystem::path path_;  // guarded by mutex_
    mutable std::mutex mutex_;
    mutable sqlite3* db_ = nullptr;
    mutable long ownerPid_ = 0;
    mutable sqlite3_stmt* statements_[kStatementCount] = {};
    std::string lastWriteFailure_;     // guarded by mutex_
    mutable std::string openFailure_;  // guarded by mutex_
};

}  // namespace platform
