#include "platform/widgetkit/WidgetCenter.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace platform {
namespace {

constexpr const char* openingSql =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS reloads("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " center TEXT NOT NULL CHECK (center IN ('widget', 'control')),"
    " kind TEXT,"
    " date REAL NOT NULL,"
    " pid INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS placed_widgets("
    " position INTEGER PRIMARY KEY,"
    " kind TEXT NOT NULL,"
    " family TEXT NOT NULL,"
    " configuration TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS configuration_failure("
    " id INTEGER PRIMARY KEY CHECK (id = 1),"
    " message TEXT NOT NULL);";

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(sqlite3* db, const std::string& what) { throw StoreError(what + ": " + sqlite3_errmsg(db)); }

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    void check(int rc) const {
        if (rc != SQLITE_OK) fail(db_, "bind");
    }
    // True while a row is ready; false once done.
    bool step() const {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, "step");
        return false;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void bindText(const Statement& statement, int index, std::string_view text) {
    statement.check(
        sqlite3_bind_text(statement.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

std::string columnText(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

// The process's one connection. Guarded by storeMutex.
struct Connection {
    sqlite3* db = nullptr;
    pid_t owner = 0;
    std::filesystem::path path;
};

std::mutex storeMutex;
Connection connection;

// REQUIRES: storeMutex held.
void dropConnection() {
    // A forked child inherits the parent's handle; closing it would release locks
    // and files the parent still holds, so the child only forgets it.
    if (connection.db && connection.owner == getpid()) sqlite3_close_v2(connection.db);
    connection = {};
}

// Opens (or reuses) the connection to the store under the current root.
// REQUIRES: storeMutex held. Throws on failure.
sqlite3* database() {
    auto path = Container::system("WidgetKit") / "reloads.sqlite";
    if (connection.db && connection.owner == getpid() && connection.path == path) return connection.db;
    dropConnection();

    sqlite3* db = nullptr;
    std::string message;
    if (SqliteFile::open(path, &db, SQLITE_OPEN_NOMUTEX, SqliteFile::writerWaitMilliseconds, openingSql, &message) !=
        SQLITE_OK)
        throw StoreError("open " + path.string() + ": " + message);
    connection = {db, getpid(), path};
    return db;
}

// The store's failures, one log per action: a store that cannot be written fails
// each reload of a kind alike, which is logged once with its count.
void logStoreError(const std::string& action, const std::string& message) {
    static auto& logs = platform::RepeatedErrorLogs::makeProcessWide();
    logs.error(action, message);
}

// Runs `body` on the connection; any failure is logged and drops the connection
// so that the next call starts afresh.
template <typename Body>
bool withDatabase(const std::string& action, Body&& body) {
    std::lock_guard lock(storeMutex);
    try {
        body(database());
        return true;
    } catch (const std::exception& error) {
        dropConnection();
        logStoreError(action, "WidgetKit: cannot " + action + ": " + error.what());
        return false;
    }
}

// Runs `body` inside one write transaction: either all of it is stored or none.
template <typename Body>
void inTransaction(sqlite3* db, Body&& body) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "begin");
    try {
        body();
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "commit");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

WidgetCenter::WidgetCenter() : answers_(DispatchQueue::make("WidgetCenter.configurations", DispatchQoS::utility)) {}

WidgetCenter& WidgetCenter::shared() {
    static WidgetCenter center;
    return center;
}

void WidgetCenter::getCurrentConfigurations(
    std::function<void(std::optional<std::vector<WidgetInfo>>, std::optional<std::string>)> completion) {
    // The widgets are read now, on the caller's thread, so that the store is only
    // touched while the caller's container root holds; the answer then comes later
    // on a thread of the centre, as the system's does.
    std::vector<WidgetInfo> widgets;
    std::optional<std::string> failure;
    bool ok = withDatabase("read the placed widgets", [&](sqlite3* db) {
        Statement failed(db, "SELECT message FROM configuration_failure WHERE id = 1");
        if (failed.step()) failure = columnText(failed.get(), 0);
        Statement select(db, "SELECT kind, family, configuration FROM placed_widgets ORDER BY position");
        while (select.step()) {
            sqlite3_stmt* row = select.get();
            widgets.push_back({columnText(row, 0), columnText(row, 1), columnText(row, 2)});
        }
    });
    if (!ok) failure = "The placed widgets cannot be read.";
    answers_->async([completion = std::move(completion), widgets = std::move(widgets), failure = std::move(failure)] {
        if (failure)
            completion(std::nullopt, failure);
        else
            completion(widgets, std::nullopt);
    });
}

void WidgetCenter::setPlacedWidgets(const std::vector<WidgetInfo>& widgets) {
    withDatabase("store the placed widgets", [&](sqlite3* db) {
        inTransaction(db, [&] {
            Statement(db, "DELETE FROM placed_widgets").step();
            Statement insert(db, "INSERT INTO placed_widgets(position, kind, family, configuration)"
                                 " VALUES(?1, ?2, ?3, ?4)");
            for (std::size_t position = 0; position < widgets.size(); ++position) {
                const WidgetInfo& widget = widgets[position];
                sqlite3_reset(insert.get());
                insert.check(sqlite3_bind_int64(insert.get(), 1, static_cast<sqlite3_int64>(position)));
                bindText(insert, 2, widget.kind);
                bindText(insert, 3, widget.family);
                bindText(insert, 4, widget.configurationKind);
                insert.step();
            }
        });
    });
}

void WidgetCenter::setCurrentConfigurationsFailure(std::optional<std::string> message) {
    withDatabase("store the configuration failure", [&](sqlite3* db) {
        if (!message) {
            Statement(db, "DELETE FROM configuration_failure").step();
            return;
        }
        Statement upsert(db, "INSERT OR REPLACE INTO configuration_failure(id, message) VALUES(1, ?1)");
        bindText(upsert, 1, *message);
        upsert.step();
    });
}

void WidgetCenter::reloadTimelines(const std::string& kind) { record("widget", kind); }

void WidgetCenter::reloadAllTimelines() { record("widget", std::nullopt); }

void WidgetCenter::record(std::string_view center, const std::optional<std::string>& kind) {
    std::string what = "record the reload of " +
                       (kind ? std::string(center) + " kind '" + *kind + "'" : "all " + std::string(center) + " kinds");
    Date date = Date::now();
    withDatabase(what, [&](sqlite3* db) {
        Statement insert(db, "INSERT INTO reloads(center, kind, date, pid) VALUES(?1, ?2, ?3, ?4)");
        insert.check(
            sqlite3_bind_text(insert.get(), 1, center.data(), static_cast<int>(center.size()), SQLITE_TRANSIENT));
        insert.check(
            kind ? sqlite3_bind_text(insert.get(), 2, kind->data(), static_cast<int>(kind->size()), SQLITE_TRANSIENT)
                 : sqlite3_bind_null(insert.get(), 2));
        insert.check(sqlite3_bind_double(insert.get(), 3, date.timeIntervalSinceReferenceDate()));
        insert.check(sqlite3_bind_int64(insert.get(), 4, getpid()));
        insert.step();
    });
}

std::vector<ReloadRequest> WidgetCenter::reloadRequests(std::optional<Date> since) {
    std::vector<ReloadRequest> requests;
    bool ok = withDatabase("read the reload requests", [&](sqlite3* db) {
        Statement select(db,
                         "SELECT center, kind, date, pid FROM reloads"
                         " WHERE ?1 IS NULL OR date >= ?1 ORDER BY sequence");
        if (since) select.check(sqlite3_bind_double(select.get(), 1, since->timeIntervalSinceReferenceDate()));
        while (select.step()) {
            sqlite3_stmt* row = select.get();
            ReloadRequest request;
            request.center = columnText(row, 0);
            if (sqlite3_column_type(row, 1) != SQLITE_NULL) request.kind = columnText(row, 1);
            request.date = Date(sqlite3_column_double(row, 2));
            request.processIdentifier = static_cast<long>(sqlite3_column_int64(row, 3));
            requests.push_back(std::move(request));
        }
    });
    if (!ok) requests.clear();
    return requests;
}

void WidgetCenter::clearReloadRequests() {
    withDatabase("clear the reload requests", [](sqlite3* db) {
        Statement remove(db, "DELETE FROM reloads");
        remove.step();
    });
}

}  // namespace platform
