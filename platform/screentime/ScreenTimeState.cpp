#include "platform/screentime/ScreenTimeState.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace platform {
namespace {

constexpr const char* openingSql =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS entries("
    " area TEXT NOT NULL,"
    " key TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " PRIMARY KEY (area, key));";

// The file is not a database, or a damaged one: what it held is lost to us.
struct Unreadable : ScreenTimeState::Error {
    using Error::Error;
};

bool isUnreadable(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    std::string message = "Screen-Time state: " + what + ": " + sqlite3_errmsg(db);
    if (isUnreadable(sqlite3_extended_errcode(db))) throw Unreadable(message);
    throw ScreenTimeState::Error(message);
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const std::string& text) {
        if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail(db_, "bind");
    }
    bool step() {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, "step");
        return false;
    }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        if (!value) return {};
        return std::string(reinterpret_cast<const char*>(value),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

struct Connection {
    sqlite3* db = nullptr;
    pid_t owner = 0;
    std::filesystem::path root;  // the container root the file was opened under
};

std::recursive_mutex stateMutex;
Connection connection;

// REQUIRES: stateMutex held.
void dropConnection() {
    // A forked child only forgets the parent's handle: closing it would release
    // locks the parent still holds.
    if (connection.db && connection.owner == getpid()) sqlite3_close_v2(connection.db);
    connection = {};
}

// REQUIRES: stateMutex held.
sqlite3* database() {
    // The open connection serves while the root is the same: the folders are made
    // (a few system calls, more than the question itself costs) only for an opening.
    auto root = Container::root();
    if (connection.db && connection.owner == getpid() && connection.root == root) return connection.db;
    dropConnection();
    auto path = Container::system("ScreenTime") / "state.sqlite";
    // Opened like every other file of the system: private, and created safely when
    // several processes start at once.
    sqlite3* db = nullptr;
    std::string message;
    int result =
        SqliteFile::open(path, &db, SQLITE_OPEN_NOMUTEX, SqliteFile::writerWaitMilliseconds, openingSql, &message);
    if (result != SQLITE_OK) {
        message = "Screen-Time state: open " + path.string() + ": " + message;
        if (isUnreadable(result)) throw Unreadable(message);
        throw ScreenTimeState::Error(message);
    }
    connection = {db, getpid(), std::move(root)};
    return db;
}

// Whether the file at path still fails SQLite's own check (another process may have
// moved it aside and started afresh meanwhile).
bool stillUnreadable(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string verdict;
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(db, SqliteFile::writerWaitMilliseconds);
        sqlite3_stmt* check = nullptr;
        result = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (result == SQLITE_OK && (result = sqlite3_step(check)) == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(check, 0))
                verdict = reinterpret_cast<const char*>(text);
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return result == SQLITE_ROW ? verdict != "ok" : isUnreadable(result);
}

// Moves an unreadable state file aside, with its log and index, to the first free
// "state.damaged[-N].sqlite", so that the next opening starts with an empty state.
// One process at a time, and only while the file is still the damaged one.
// REQUIRES: stateMutex held, no connection open.
void moveAside(const std::filesystem::path& path, const std::string& why) {
    namespace fs = std::filesystem;
    const fs::path folder = path.parent_path();
    FileLock::exclusively(folder / "state.lock", [&] {
        if (!fs::exists(path) || !stillUnreadable(path)) return;
        auto companions = [](const fs::path& file) {
            return std::vector<fs::path>{file, file.string() + "-wal", file.string() + "-shm",
                                         file.string() + "-journal"};
        };
        fs::path backup;
        for (int number = 1;; ++number) {
            backup = folder / (number == 1 ? std::string("state.damaged.sqlite")
                                           : "state.damaged-" + std::to_string(number) + ".sqlite");
            auto taken = companions(backup);
            if (std::none_of(taken.begin(), taken.end(), [](const fs::path& file) { return fs::exists(file); })) break;
        }
        auto from = companions(path);
        auto to = companions(backup);
        for (std::size_t index = 0; index < from.size(); ++index)
            if (fs::exists(from[index])) fs::rename(from[index], to[index]);
        SystemLog::write(LogLevel::error, why + "; the unreadable file was moved to " + backup.string());
    });
}

sqlite3* handle(void* db) {
    return static_cast<sqlite3*>(db);
}

}  // namespace

std::optional<Json> ScreenTimeState::Transaction::read(const std::string& area, const std::string& key) const {
    Statement statement(handle(db_), "SELECT value FROM entries WHERE area = ?1 AND key = ?2");
    statement.bind(1, area);
    statement.bind(2, key);
    if (!statement.step()) return std::nullopt;
    try {
        return parseJSON(statement.text(0));
    } catch (const std::exception& error) {
        throw Error("Screen-Time state: " + area + "/" + key + " is damaged: " + error.what());
    }
}

void ScreenTimeState::Transaction::write(const std::string& area, const std::string& key, const Json& value) const {
    Statement statement(handle(db_), "INSERT OR REPLACE INTO entries(area, key, value) VALUES (?1, ?2, ?3)");
    statement.bind(1, area);
    statement.bind(2, key);
    statement.bind(3, value.dump());
    statement.step();
}

void ScreenTimeState::Transaction::remove(const std::string& area, const std::string& key) const {
    Statement statement(handle(db_), "DELETE FROM entries WHERE area = ?1 AND key = ?2");
    statement.bind(1, area);
    statement.bind(2, key);
    statement.step();
}

std::vector<std::pair<std::string, Json>> ScreenTimeState::Transaction::all(const std::string& area) const {
    Statement statement(handle(db_), "SELECT key, value FROM entries WHERE area = ?1 ORDER BY key");
    statement.bind(1, area);
    std::vector<std::pair<std::string, Json>> entries;
    while (statement.step()) {
        std::string key = statement.text(0);
        try {
            entries.emplace_back(key, parseJSON(statement.text(1)));
        } catch (const std::exception& error) {
            throw Error("Screen-Time state: " + area + "/" + key + " is damaged: " + error.what());
        }
    }
    return entries;
}

void ScreenTimeState::transaction(const std::function<void(const Transaction&)>& body) {
    std::lock_guard lock(stateMutex);
    for (int attempt = 0;; ++attempt) {
        try {
            sqlite3* db = nullptr;
            try {
                db = database();
            } catch (...) {
                dropConnection();
                throw;
            }
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "begin");
            try {
                body(Transaction(db));
                if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "commit");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            return;
        } catch (const Unreadable& error) {
            // As the object store does: a file SQLite cannot read goes aside, and the
            // state starts afresh (nothing registered, no shield) rather than failing
            // every later call. The body runs again on the new file.
            if (attempt > 0) throw;
            dropConnection();
            moveAside(Container::system("ScreenTime") / "state.sqlite", error.what());
        }
    }
}

std::optional<Json> ScreenTimeState::read(const std::string& area, const std::string& key) {
    std::optional<Json> value;
    transaction([&](const Transaction& state) { value = state.read(area, key); });
    return value;
}

void ScreenTimeState::write(const std::string& area, const std::string& key, const Json& value) {
    transaction([&](const Transaction& state) { state.write(area, key, value); });
}

void ScreenTimeState::remove(const std::string& area, const std::string& key) {
    transaction([&](const Transaction& state) { state.remove(area, key); });
}

}  // namespace platform
