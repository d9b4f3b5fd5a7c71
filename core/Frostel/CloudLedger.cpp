#include "core/Frostel/CloudLedger.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "core/Frostel/SyncWrites.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SqliteFile.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane {

namespace {

constexpr int busyTimeoutMilliseconds = 5000;

constexpr const char* openingSql =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS confirmed (recordType TEXT NOT NULL, recordName TEXT NOT NULL, "
    "print TEXT NOT NULL, PRIMARY KEY (recordType, recordName)) WITHOUT ROWID;";

struct Statement {
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int stepAndReset() {
        int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        return result;
    }
};

std::string text(sqlite3_stmt* statement, int column) {
    const auto* bytes = sqlite3_column_text(statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

}  // namespace

std::filesystem::path CloudLedger::pathBeside(const platform::ObjectStoreConfiguration& configuration) {
    auto store = configuration.fileURL.empty()
                     ? platform::Container::root() / platform::ObjectStoreConfiguration::defaultFileName
                     : configuration.fileURL;
    return store.parent_path() / (store.stem().string() + ".cloudsync.sqlite");
}

std::string CloudLedger::digest(const std::string& value) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char byte : value) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

CloudLedger::CloudLedger(std::filesystem::path path, std::string recordType)
    : path_(std::move(path)), recordType_(std::move(recordType)) {}

CloudLedger::~CloudLedger() {
    flush();
    std::lock_guard lock(mutex_);
    if (db_) sqlite3_close_v2(db_);
}

bool CloudLedger::openLocked() {
    if (db_) return true;
    std::string message;
    if (platform::SqliteFile::open(path_, &db_, SQLITE_OPEN_NOMUTEX, busyTimeoutMilliseconds, openingSql, &message) !=
        SQLITE_OK) {
        // Reported by the write that needed it; reads find everything unconfirmed.
        openFailure_ = path_.string() + ": " + message;
        return false;
    }
    return true;
}

void CloudLedger::loadLocked() {
    if (loaded_) return;
    loaded_ = true;
    if (!openLocked()) return;
    Statement select(db_, "SELECT recordName, print FROM confirmed WHERE recordType = ?");
    if (!select.statement) return;
    select.bind(1, recordType_);
    while (sqlite3_step(select.statement) == SQLITE_ROW) prints_[text(select.statement, 0)] = text(select.statement, 1);
}

std::optional<std::string> CloudLedger::confirmed(const std::string& recordName) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto found = prints_.find(recordName);
    if (found == prints_.end()) return std::nullopt;
    return found->second;
}

void CloudLedger::set(const std::string& recordName, const std::string& print) {
    std::lock_guard lock(mutex_);
    loadLocked();
    prints_[recordName] = print;
    dirty_[recordName] = print;
}

void CloudLedger::erase(const std::string& recordName) {
    std::lock_guard lock(mutex_);
    loadLocked();
    if (prints_.erase(recordName) == 0 && !dirty_.count(recordName)) return;
    dirty_[recordName] = std::nullopt;
}

bool CloudLedger::clear() {
    std::lock_guard lock(mutex_);
    loadLocked();
    prints_.clear();
    dirty_.clear();
    cleared_ = true;
    return flushLocked();
}

bool CloudLedger::flush() {
    std::lock_guard lock(mutex_);
    return flushLocked();
}

bool CloudLedger::flushLocked() {
    if (dirty_.empty() && !cleared_) return true;
    if (!openLocked()) {
        SyncWrites::noteFailure(openFailure_);
        return false;
    }
    bool ok = platform::SqliteFile::executeRetryingBusy(db_, "BEGIN IMMEDIATE", busyTimeoutMilliseconds) == SQLITE_OK;
    if (ok && cleared_) {
        Statement removeAll(db_, "DELETE FROM confirmed WHERE recordType = ?");
        removeAll.bind(1, recordType_);
        ok = removeAll.statement && removeAll.stepAndReset() == SQLITE_DONE;
    }
    if (ok) {
        Statement upsert(db_, "INSERT OR REPLACE INTO confirmed (recordType, recordName, print) VALUES (?, ?, ?)");
        Statement remove(db_, "DELETE FROM confirmed WHERE recordType = ? AND recordName = ?");
        ok = upsert.statement && remove.statement;
        for (auto item = dirty_.begin(); ok && item != dirty_.end(); ++item) {
            Statement& statement = item->second ? upsert : remove;
            statement.bind(1, recordType_);
            statement.bind(2, item->first);
            if (item->second) statement.bind(3, *item->second);
            ok = statement.stepAndReset() == SQLITE_DONE;
        }
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Kept for the next flush; until then the file lacks these confirmations (or
        // still holds those a clear removed, which its callers account for).
        std::string failure = path_.string() + ": " + sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        SyncWrites::noteFailure(failure);
        return false;
    }
    dirty_.clear();
    cleared_ = false;
    return true;
}

}  // namespace dorvane

// The failed writes of the sync's state, kept with the ledger, one of the files they name.
namespace dorvane::SyncWrites {
namespace {

using Listener = std::function<void(const std::string&)>;

struct State {
    std::mutex mutex;
    std::vector<std::string> failures;  // in the order noted
    std::map<std::uint64_t, Listener> listeners;
    std::uint64_t nextListener = 0;
    platform::RepeatedErrorLog log{[](const std::string& message) { dorvane::log().error("☁️ " + message); }};
};

State& state() {
    static State* shared = [] {
        auto* made = new State();  // never released: completions may outlive main()
        platform::ProcessReset::add([made] {
            std::lock_guard lock(made->mutex);
            made->failures.clear();
            made->log.ended();
        });
        return made;
    }();
    return *shared;
}

std::string message(const std::string& failure) {
    return "Could not write " + failure;
}

}  // namespace

void noteFailure(const std::string& failure) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(state().mutex);
        state().failures.push_back(failure);
        for (const auto& [id, listener] : state().listeners) listeners.push_back(listener);
    }
    state().log.error(message(failure), failure);
    for (const auto& listener : listeners) listener(message(failure));
}

std::uint64_t failureCount() {
    std::lock_guard lock(state().mutex);
    return state().failures.size();
}

std::optional<std::string> firstFailureAfter(std::uint64_t count) {
    std::lock_guard lock(state().mutex);
    if (count >= state().failures.size()) return std::nullopt;
    return message(state().failures[count]);
}

std::shared_ptr<void> observeFailures(std::function<void(const std::string&)> listener) {
    std::uint64_t id;
    {
        std::lock_guard lock(state().mutex);
        id = state().nextListener++;
        state().listeners.emplace(id, std::move(listener));
    }
    return std::shared_ptr<void>(nullptr, [id](void*) {
        std::lock_guard lock(state().mutex);
        state().listeners.erase(id);
    });
}

platform::CKError errorAfter(std::uint64_t count) {
    // Cocoa's code for a file write that failed.
    return platform::CKError("NSCocoaErrorDomain", 512,
                             firstFailureAfter(count).value_or("Could not write the sync's state"));
}

bool setKey(const std::string& key, const platform::PropertyList& value) {
    auto defaults = platform::UserDefaults::standard();
    if (defaults->set(key, value)) return true;
    noteFailure(defaults->lastWriteFailure());
    return false;
}

bool removeKey(const std::string& key) {
    auto defaults = platform::UserDefaults::standard();
    if (defaults->removeObject(key)) return true;
    noteFailure(defaults->lastWriteFailure());
    return false;
}

}  // namespace dorvane::SyncWrites
