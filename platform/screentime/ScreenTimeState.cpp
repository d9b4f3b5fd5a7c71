#include "platform/screentime/ScreenTimeState.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "platform/foundation/Container.hpp"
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

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw ScreenTimeState::Error("Screen-Time state: " + what + ": " + sqlite3_errmsg(db));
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
    std::filesystem::path path;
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
    auto path = Container::system("ScreenTime") / "state.sqlite";
    if (connection.db && connection.owner == getpid() && connection.path == path) return connection.db;
    dropConnection();
    // Opened like every other file of the system: private, and created safely when
    // several processes start at once.
    sqlite3* db = nullptr;
    std::string message;
    if (platform::SqliteFile::open(path, &db, SQLITE_OPEN_NOMUTEX, 5000, openingSql, &message) != SQLITE_OK)
        throw ScreenTimeState::Error("Screen-Time state: open " + path.string() + ": " + message);
    connection = {db, getpid(), path};
    return db;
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
