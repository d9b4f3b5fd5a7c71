/*
 * Keeps the local cloud in one SQLite file: device accounts, change sequences per database and per
 * zone, records and their tombstones, subscriptions, queued notifications and long-lived
 * operations. The entry points lock mutex_ and then call connection(); batch writes run inside one
 * BEGIN IMMEDIATE transaction, so a batch commits whole or rolls back. Each save or delete bumps
 * the database sequence once and the zone sequence per item, and stamps the record or tombstone
 * with the zone sequence. Tokens and cursors are JSON payloads tagged with the cloud's identifier
 * and checked by parsePayload. Each record value is stored as a one-key JSON object whose key
 * names its kind.
 */
#include "platform/cloudkit/CloudStore.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/UUID.hpp"

namespace platform::cloudkit {
namespace {

using json = nlohmann::json;

// WAL mode lets readers in other processes work while a write is under way. Every statement here
// is IF NOT EXISTS, so running it on each open leaves an existing file as it is. A zone row
// carries its incarnation, its own change counter (seq), the database sequence of its last change
// (db_seq) and a deleted flag. Deleted zones therefore still appear in database changes.
constexpr const char* openingSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS devices(device TEXT PRIMARY KEY, user TEXT NOT NULL, status INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS databases(db TEXT PRIMARY KEY, seq INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS zones(db TEXT NOT NULL, zone TEXT NOT NULL, owner TEXT NOT NULL,"
    " incarnation INTEGER NOT NULL, seq INTEGER NOT NULL, db_seq INTEGER NOT NULL, deleted INTEGER NOT NULL,"
    " PRIMARY KEY(db, zone, owner));"
    "CREATE TABLE IF NOT EXISTS records(id INTEGER PRIMARY KEY AUTOINCREMENT, db TEXT NOT NULL, zone TEXT NOT NULL,"
    " owner TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, fields TEXT NOT NULL, tag TEXT NOT NULL,"
    " seq INTEGER NOT NULL, created REAL NOT NULL, modified REAL NOT NULL, UNIQUE(db, zone, owner, name));"
    "CREATE INDEX IF NOT EXISTS records_by_seq ON records(db, zone, owner, seq);"
    "CREATE INDEX IF NOT EXISTS records_by_type ON records(db, type, id);"
    "CREATE TABLE IF NOT EXISTS tombstones(db TEXT NOT NULL, zone TEXT NOT NULL, owner TEXT NOT NULL,"
    " name TEXT NOT NULL, type TEXT NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(db, zone, owner, name));"
    "CREATE TABLE IF NOT EXISTS subscriptions(db TEXT NOT NULL, user TEXT NOT NULL, id TEXT NOT NULL,"
    " definition TEXT NOT NULL, PRIMARY KEY(db, user, id));"
    "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY AUTOINCREMENT, device TEXT NOT NULL,"
    " container TEXT NOT NULL, payload TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS long_lived(id TEXT PRIMARY KEY, device TEXT NOT NULL, container TEXT NOT NULL,"
    " scope INTEGER NOT NULL, payload TEXT NOT NULL, finished INTEGER NOT NULL, result TEXT);";

// The user that every device has until setUser names another.
constexpr const char* defaultUser = "_defaultUser";

// Every database failure surfaces as an internalError CKError carrying SQLite's message, or "not
// open" when there is no handle.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw CKError(CKErrorCode::internalError, "cloud store " + what + ": " + (db ? sqlite3_errmsg(db) : "not open"));
}

struct Null {};
using Binding = std::variant<Null, double, std::int64_t, std::string>;

// Owns one prepared statement and finalizes it on destruction. It is not copyable, so the handle
// is finalized once. SQLite numbers parameters from 1, so values[0] binds to the first
// placeholder.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    Statement(sqlite3* db, const char* sql, const std::vector<Binding>& values) : Statement(db, sql) { bind(values); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const std::vector<Binding>& values) {
        // Resetting the statement and clearing its bindings first lets one Statement be bound
        // again and stepped again.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        for (std::size_t i = 0; i < values.size(); ++i) {
            int index = static_cast<int>(i + 1);
            int rc = std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, Null>) {
                        return sqlite3_bind_null(statement_, index);
                    } else if constexpr (std::is_same_v<V, double>) {
                        return sqlite3_bind_double(statement_, index, v);
                    } else if constexpr (std::is_same_v<V, std::int64_t>) {
                        return sqlite3_bind_int64(statement_, index, v);
                    } else {
                        // SQLITE_TRANSIENT makes SQLite copy the text. The explicit length keeps
                        // any embedded NUL bytes.
                        return sqlite3_bind_text(statement_, index, v.data(), static_cast<int>(v.size()),
                                                 SQLITE_TRANSIENT);
                    }
                },
                values[i]);
            if (rc != SQLITE_OK) fail(db_, "bind");
        }
    }
    // Returns true for each row and false at SQLITE_DONE; any other code throws through fail().
    bool step() {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, "step");
        return false;
    }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        // A NULL column reads as an empty string.
        if (!value) return {};
        return std::string(reinterpret_cast<const char*>(value),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    double real(int column) const { return sqlite3_column_double(statement_, column); }
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Steps the statement once. It is used for writes, where no row is read.
void exec(sqlite3* db, const char* sql, const std::vector<Binding>& values) {
    Statement statement(db, sql, values);
    statement.step();
}

class Transaction {
public:
    // BEGIN IMMEDIATE takes the write lock before the transaction's first read, waiting under the
    // busy timeout if another connection holds it. Reads and writes inside the batch then see one
    // consistent state.
    explicit Transaction(sqlite3* db) : db_(db) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "begin");
    }
    // Without commit(), the destructor rolls back. A throw or early return inside a batch
    // therefore undoes every write made in it.
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_, "commit");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// Only the default zone name under the current-user owner counts. The same zone name under any
// other owner does not.
bool isDefaultZone(const CKRecordZoneID& zone) {
    return zone.zoneName == CKRecordZoneDefaultName && zone.ownerName == CKCurrentUserDefaultName;
}

struct ZoneRow {
    std::int64_t incarnation = 0;
    std::int64_t seq = 0;
    bool deleted = false;
};

// A default zone with no row yet counts as existing, at incarnation 0 and sequence 0, so saves
// into it need no zone to be created first.
std::optional<ZoneRow> findZone(sqlite3* db, const std::string& key, const CKRecordZoneID& zone) {
    Statement select(db, "SELECT incarnation, seq, deleted FROM zones WHERE db = ? AND zone = ? AND owner = ?",
                     {key, zone.zoneName, zone.ownerName});
    if (select.step()) return ZoneRow{select.integer(0), select.integer(1), select.integer(2) != 0};
    if (isDefaultZone(zone)) return ZoneRow{};
    return std::nullopt;
}

// The zone's next change sequence, recorded as changed at the database's sequence.
std::int64_t bumpZone(sqlite3* db, const std::string& key, const CKRecordZoneID& zone, std::int64_t dbSeq) {
    // A zone's first change inserts seq 1 at incarnation 0, and each later change adds one. Either
    // way db_seq takes the database's sequence, which is how databaseChanges finds the zone. For
    // example, the third save into a zone moves seq from 2 to 3.
    exec(db,
         "INSERT INTO zones(db, zone, owner, incarnation, seq, db_seq, deleted) VALUES(?, ?, ?, 0, 1, ?, 0)"
         " ON CONFLICT(db, zone, owner) DO UPDATE SET seq = seq + 1, db_seq = excluded.db_seq",
         {key, zone.zoneName, zone.ownerName, dbSeq});
    Statement select(db, "SELECT seq FROM zones WHERE db = ? AND zone = ? AND owner = ?",
                     {key, zone.zoneName, zone.ownerName});
    select.step();
    // The row is read back after the upsert to return the sequence just written; the upsert
    // guarantees the row exists.
    return select.integer(0);
}

// Same pattern for each database key: 1 on the first change, then one more per call. modifyRecords
// and modifyZones call it at most once per request.
std::int64_t bumpDatabase(sqlite3* db, const std::string& key) {
    exec(db, "INSERT INTO databases(db, seq) VALUES(?, 1) ON CONFLICT(db) DO UPDATE SET seq = seq + 1", {key});
    Statement select(db, "SELECT seq FROM databases WHERE db = ?", {key});
    select.step();
    return select.integer(0);
}

// Returns 0 for a database that has never changed, so a token made then covers no changes yet.
std::int64_t databaseSeq(sqlite3* db, const std::string& key) {
    Statement select(db, "SELECT seq FROM databases WHERE db = ?", {key});
    return select.step() ? select.integer(0) : 0;
}

// Short keys, read back by decodeSubscription with the same names.
json encodeSubscription(const CKSubscription& subscription) {
    return {{"id", subscription.subscriptionID},
            {"type", static_cast<int>(subscription.type)},
            {"recordType", subscription.recordType},
            {"predicate", subscription.predicateValue},
            {"options", subscription.options},
            {"contentAvailable", subscription.notificationInfo.shouldSendContentAvailable}};
}

std::optional<CKSubscription> decodeSubscription(const std::string& text) {
    auto value = json::parse(text, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    // A missing key or a value of the wrong JSON type throws json::exception, which drops the
    // whole subscription. notify() and subscriptions() then skip it.
    try {
        CKSubscription subscription;
        subscription.subscriptionID = value.at("id").get<std::string>();
        subscription.type = static_cast<CKSubscription::Type>(value.at("type").get<int>());
        subscription.recordType = value.at("recordType").get<std::string>();
        subscription.predicateValue = value.at("predicate").get<bool>();
        subscription.options = value.at("options").get<unsigned>();
        subscription.notificationInfo.shouldSendContentAvailable = value.at("contentAvailable").get<bool>();
        return subscription;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

json zoneJSON(const CKRecordZoneID& zone) {
    return {{"z", zone.zoneName}, {"o", zone.ownerName}};
}

// The fields of a token or cursor payload, when it is one of this cloud's.
std::optional<json> parsePayload(const std::string& payload, const std::string& cloudId) {
    auto value = json::parse(payload, nullptr, false);
    // Payloads made by a store file with a different cloud identifier are refused, as are payloads
    // that are not JSON objects. The "c" lookup runs only after contains() confirms the key
    // exists.
    if (!value.is_object() || !value.contains("c") || value["c"] != cloudId) return std::nullopt;
    return value;
}

// The fields of a stored record. Other writers of the file may spell a number JSON
// has no word for as NaN, Infinity or -Infinity (as Python's json module does): read
// strictly, one such number would lose every field of the record, its id too. Those
// words, outside strings, are read as texts of their own that decodeValue takes for
// the number, so that the record is judged by the field that holds it.
constexpr const char* kNonFinitePrefix = "\x01nonfinite:";

json parseStoredFields(const std::string& text) {
    auto strict = json::parse(text, nullptr, false);
    if (!strict.is_discarded()) return strict;
    std::string spelled;
    spelled.reserve(text.size() + 64);
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            spelled += c;
            if (c == '\\' && at + 1 < text.size()) {
                spelled += text[++at];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            spelled += c;
            continue;
        }
        bool replaced = false;
        // The words are matched anywhere outside a string, not only after a colon. At a '-' the
        // first two words fail on their first character, so "-Infinity" is still found whole.
        for (const char* word : {"NaN", "Infinity", "-Infinity"}) {
            const std::string_view name(word);
            if (text.compare(at, name.size(), name) == 0) {
                spelled += "\"\\u0001nonfinite:" + std::string(name) + "\"";
                // Moves to the word's last character; the loop's ++at then steps past it.
                at += name.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) spelled += c;
    }
    // If the rewritten text still fails, the result is discarded. Callers check is_object and
    // treat that case as a record with no fields.
    return json::parse(spelled, nullptr, false);
}

// A real of a stored value: a JSON number, or one of the words parseStoredFields
// kept. Throws json's type error for anything else.
double storedReal(const json& content) {
    // Only strings that start with the prefix map to NaN or an infinity. Any other string falls
    // through to get<double>, which throws a type error that decodeValue turns into no value.
    if (content.is_string()) {
        const auto& text = content.get_ref<const std::string&>();
        const std::string_view prefix(kNonFinitePrefix);
        if (text.compare(0, prefix.size(), prefix) == 0) {
            const std::string word = text.substr(prefix.size());
            if (word == "NaN") return std::numeric_limits<double>::quiet_NaN();
            if (word == "Infinity") return std::numeric_limits<double>::infinity();
            if (word == "-Infinity") return -std::numeric_limits<double>::infinity();
        }
    }
    return content.get<double>();
}

}  // namespace

// A public database is shared by every user of a container, and a private one is keyed per user.
// For example, container "c" and user "u" give "c|private|u", and the public database of "c" is
// "c|public".
std::string DatabaseRef::key() const {
    if (scope == CKDatabaseScope::public_) return container + "|public";
    return container + "|private|" + user;
}

sqlite3* CloudStore::connection() {
    // ownerPid_ tells a handle opened in this process from one carried into a forked child, where
    // getpid() differs. The child then opens its own connection.
    bool inherited = db_ && ownerPid_ != static_cast<long>(getpid());
    if (db_ && !inherited) return db_;
    // A handle inherited through fork() is only forgotten: closing it could release
    // locks the parent still holds.
    db_ = nullptr;
    // The cloud holds the person's data: its folder and files are the owner's only
    // (SQLite gives the WAL and shared-memory files the database file's mode).
    try {
        PrivateFiles::createFolders(folder_);
    } catch (const std::filesystem::filesystem_error&) {
        // Opening below reports a folder that cannot be made.
    }
    auto path = folder_ / "cloud.sqlite";
    PrivateFiles::prepareFile(path);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed before
        // throwing. Closing a null handle does nothing.
        sqlite3_close_v2(db);
        throw CKError(CKErrorCode::internalError, "cannot open the cloud at " + path.string() + ": " + message);
    }
    // A statement waits up to 30 seconds for another connection's lock before it reports busy.
    sqlite3_busy_timeout(db, 30000);
    if (sqlite3_exec(db, openingSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw CKError(CKErrorCode::internalError, "cannot open the cloud at " + path.string() + ": " + message);
    }
    db_ = db;
    ownerPid_ = static_cast<long>(getpid());
    // A new connection may reach a file with a different cloud identifier, so the cached one is
    // cleared and read again on next use.
    cloudId_.clear();
    return db_;
}

// INSERT OR IGNORE keeps the first UUID ever written as the file's identifier; later calls only
// read that row. The result is cached in cloudId_ until connection() opens anew. This method takes
// no lock, so callers already hold mutex_.
std::string CloudStore::cloudIdentifier() {
    if (!cloudId_.empty()) return cloudId_;
    sqlite3* db = connection();
    exec(db, "INSERT OR IGNORE INTO meta(key, value) VALUES('cloud', ?)", {UUID::make().uuidString()});
    Statement select(db, "SELECT value FROM meta WHERE key = 'cloud'");
    select.step();
    cloudId_ = select.text(0);
    return cloudId_;
}

DeviceAccount CloudStore::account(const std::string& device) {
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    // A device asked about for the first time is registered with the default user and available
    // status.
    exec(db, "INSERT OR IGNORE INTO devices(device, user, status) VALUES(?, ?, ?)",
         {device, std::string(defaultUser), std::int64_t{static_cast<int>(CKAccountStatus::available)}});
    Statement select(db, "SELECT user, status FROM devices WHERE device = ?", {device});
    select.step();
    auto status = select.integer(1);
    // A stored status outside 0 to 4 reads as 0.
    if (status < 0 || status > 4) status = 0;
    return {select.text(0), static_cast<CKAccountStatus>(status)};
}

void CloudStore::setAccountStatus(const std::string& device, CKAccountStatus status) {
    std::lock_guard lock(mutex_);
    // Upsert: setting the status of an unknown device registers it under the default user. A known
    // device keeps its user.
    exec(connection(),
         "INSERT INTO devices(device, user, status) VALUES(?, ?, ?)"
         " ON CONFLICT(device) DO UPDATE SET status = excluded.status",
         {device, std::string(defaultUser), std::int64_t{static_cast<int>(status)}});
}

void CloudStore::setUser(const std::string& device, const std::string& user) {
    std::lock_guard lock(mutex_);
    // A device first named here is registered with status 1. A known device keeps its status and
    // only changes user.
    exec(connection(),
         "INSERT INTO devices(device, user, status) VALUES(?, ?, 1)"
         " ON CONFLICT(device) DO UPDATE SET user = excluded.user",
         {device, user});
}

// Values -------------------------------------------------------------------

namespace {
// References are stored with one-letter keys, and the action is stored as its integer.
json referenceJSON(const CKReference& reference) {
    return {{"n", reference.recordID.recordName},
            {"z", reference.recordID.zoneID.zoneName},
            {"o", reference.recordID.zoneID.ownerName},
            {"a", static_cast<int>(reference.action)}};
}
std::optional<CKReference> referenceFromJSON(const json& value) {
    if (!value.is_object()) return std::nullopt;
    try {
        CKReference reference;
        reference.recordID.recordName = value.at("n").get<std::string>();
        reference.recordID.zoneID.zoneName = value.at("z").get<std::string>();
        reference.recordID.zoneID.ownerName = value.at("o").get<std::string>();
        // Any action value other than 1 reads as none.
        reference.action = value.at("a").get<int>() == 1 ? CKReference::Action::deleteSelf : CKReference::Action::none;
        return reference;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}
}  // namespace

// Each kind becomes an object with one key naming it. For example, 5 becomes {"i":5}, a date
// becomes {"t":<seconds since the reference date>}, and bytes become base64 under "b". With
// copyAssets false, as encodeRecord uses it to size requests, an asset keeps its path under "af".
// With copyAssets true, the file is copied into assetFolder() under a fresh UUID name, stored
// under "a". A failed copy sets problem and returns JSON null, so callers must check problem
// before using the result.
json CloudStore::encodeValue(const CKRecordValue& value, bool copyAssets, std::optional<CKError>& problem) const {
    return std::visit(
        [&](const auto& v) -> json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int64_t>) {
                return {{"i", v}};
            } else if constexpr (std::is_same_v<V, double>) {
                return {{"d", v}};
            } else if constexpr (std::is_same_v<V, std::string>) {
                return {{"s", v}};
            } else if constexpr (std::is_same_v<V, Date>) {
                return {{"t", v.timeIntervalSinceReferenceDate()}};
            } else if constexpr (std::is_same_v<V, Data>) {
                return {{"b", base64Encode(v)}};
            } else if constexpr (std::is_same_v<V, CKReference>) {
                return {{"r", referenceJSON(v)}};
            } else if constexpr (std::is_same_v<V, CKAsset>) {
                // An asset with no file is stored as an empty path, which decodeValue reads back
                // as no file.
                if (!copyAssets) return {{"af", v.fileURL ? v.fileURL->string() : std::string()}};
                std::error_code error;
                // A missing path, or a path that is not a regular file, fails before anything is
                // copied.
                if (!v.fileURL || !std::filesystem::is_regular_file(*v.fileURL, error)) {
                    problem = CKError(CKErrorCode::assetFileNotFound, "the asset's file does not exist");
                    return nullptr;
                }
                // The cloud names its copies itself; nothing of the record names a file.
                std::string name = UUID::make().uuidString();
                try {
                    PrivateFiles::createFolders(assetFolder());
                } catch (const std::filesystem::filesystem_error&) {
                    // The copy below fails and says so.
                }
                std::filesystem::copy_file(*v.fileURL, assetFolder() / name,
                                           std::filesystem::copy_options::overwrite_existing, error);
                // The copy is made readable and writable by the owner only; a failure here is
                // reported like a failed copy.
                if (!error)
                    std::filesystem::permissions(assetFolder() / name,
                                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                                 error);
                if (error) {
                    problem = CKError(CKErrorCode::assetFileNotFound, "the asset's file cannot be read");
                    return nullptr;
                }
                return {{"a", name}};
            } else if constexpr (std::is_same_v<V, std::vector<std::int64_t>>) {
                return {{"li", v}};
            } else if constexpr (std::is_same_v<V, std::vector<double>>) {
                return {{"ld", v}};
            } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                return {{"ls", v}};
            } else if constexpr (std::is_same_v<V, std::vector<Date>>) {
                json list = json::array();
                for (const auto& date : v) list.push_back(date.timeIntervalSinceReferenceDate());
                return {{"lt", list}};
            } else if constexpr (std::is_same_v<V, std::vector<Data>>) {
                json list = json::array();
                for (const auto& bytes : v) list.push_back(base64Encode(bytes));
                return {{"lb", list}};
            } else {
                json list = json::array();
                for (const auto& reference : v) list.push_back(referenceJSON(reference));
                return {{"lr", list}};
            }
        },
        value.storage());
}

// A value must be an object with exactly one key. An unknown kind, a bad list item or any json
// type error gives none. Callers pass that none to setObject, which stores it as a field set to no
// value.
std::optional<CKRecordValue> CloudStore::decodeValue(const json& value) const {
    if (!value.is_object() || value.size() != 1) return std::nullopt;
    const std::string kind = value.begin().key();
    const json& content = value.begin().value();
    try {
        // A real where an integer belongs is handed on as a real: the reader decides
        // whether it is a whole number (a cast of NaN or 1e300 would be undefined).
        if (kind == "i") {
            if (content.is_number_integer()) return CKRecordValue(content.get<std::int64_t>());
            return CKRecordValue(storedReal(content));
        }
        if (kind == "d") return CKRecordValue(storedReal(content));
        if (kind == "s") return CKRecordValue(content.get<std::string>());
        if (kind == "t") return CKRecordValue(Date(storedReal(content)));
        if (kind == "b") {
            auto bytes = base64Decode(content.get<std::string>());
            if (!bytes) return std::nullopt;
            return CKRecordValue(*bytes);
        }
        if (kind == "r") {
            auto reference = referenceFromJSON(content);
            if (!reference) return std::nullopt;
            return CKRecordValue(*reference);
        }
        if (kind == "a") {
            auto name = content.get<std::string>();
            // The stored name is joined to assetFolder() only when Container::isPlainName accepts
            // it; otherwise the asset has no file.
            if (!Container::isPlainName(name)) return CKRecordValue(CKAsset{});
            return CKRecordValue(CKAsset{assetFolder() / name});
        }
        if (kind == "af") {
            auto path = content.get<std::string>();
            // Turns the empty path that encodeValue writes for an asset with no file back into no
            // path.
            return CKRecordValue(CKAsset{path.empty() ? std::nullopt : std::optional<std::filesystem::path>(path)});
        }
        if (kind == "li") return CKRecordValue(content.get<std::vector<std::int64_t>>());
        if (kind == "ld") {
            std::vector<double> reals;
            for (const auto& item : content) reals.push_back(storedReal(item));
            return CKRecordValue(reals);
        }
        if (kind == "ls") return CKRecordValue(content.get<std::vector<std::string>>());
        if (kind == "lt") {
            std::vector<Date> dates;
            for (const auto& seconds : content) dates.emplace_back(storedReal(seconds));
            return CKRecordValue(dates);
        }
        if (kind == "lb") {
            std::vector<Data> list;
            for (const auto& text : content) {
                auto bytes = base64Decode(text.get<std::string>());
                if (!bytes) return std::nullopt;
                list.push_back(*bytes);
            }
            return CKRecordValue(list);
        }
        if (kind == "lr") {
            std::vector<CKReference> list;
            for (const auto& item : content) {
                auto reference = referenceFromJSON(item);
                if (!reference) return std::nullopt;
                list.push_back(*reference);
            }
            return CKRecordValue(list);
        }
    } catch (const json::exception&) {
    }
    return std::nullopt;
}

// Used to size requests in modifyRecords, so assets are not copied and their problems are ignored.
// A field set to no value is kept as JSON null, which decodeRecord restores as set to no value.
// The change tag is included only when the record has one.
json CloudStore::encodeRecord(const CKRecord& record) const {
    json fields = json::array();
    std::optional<CKError> ignored;
    for (const auto& [key, value] : record.fields()) {
        fields.push_back(json::array({key, value ? encodeValue(*value, false, ignored) : json(nullptr)}));
    }
    json encoded{{"type", record.recordType()},
                 {"name", record.recordID().recordName},
                 {"zone", zoneJSON(record.recordID().zoneID)},
                 {"fields", fields}};
    if (record.recordChangeTag()) encoded["tag"] = *record.recordChangeTag();
    return encoded;
}

std::optional<CKRecord> CloudStore::decodeRecord(const json& value) const {
    try {
        CKRecord record(value.at("type").get<std::string>(), CKRecordID{value.at("name").get<std::string>(),
                                                                        {value.at("zone").at("z").get<std::string>(),
                                                                         value.at("zone").at("o").get<std::string>()}});
        for (const auto& field : value.at("fields")) {
            const json& content = field.at(1);
            record.setObject(field.at(0).get<std::string>(), content.is_null() ? std::nullopt : decodeValue(content));
        }
        // Only the change tag survives this round trip; the creation and modification dates come
        // back as Date().
        if (value.contains("tag")) record.setServerInfo(value["tag"].get<std::string>(), Date(), Date());
        return record;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Records ------------------------------------------------------------------

namespace {

// The stored creation time lets an update keep the record's original creation date.
struct StoredRecord {
    std::string type;
    json fields;
    std::string tag;
    double created = 0;
};

std::optional<StoredRecord> findRecord(sqlite3* db, const std::string& key, const CKRecordID& id) {
    Statement select(
        db, "SELECT type, fields, tag, created FROM records WHERE db = ? AND zone = ? AND owner = ? AND name = ?",
        {key, id.zoneID.zoneName, id.zoneID.ownerName, id.recordName});
    if (!select.step()) return std::nullopt;
    // A row whose fields still fail to parse after rewriting reads as a record with no fields,
    // keeping its type and tag.
    auto fields = parseStoredFields(select.text(1));
    if (!fields.is_object()) fields = json::object();
    return StoredRecord{select.text(0), fields, select.text(2), select.real(3)};
}

// The zone's change sequence at which the record was deleted, if the cloud holds its deletion.
std::optional<std::int64_t> deletedAt(sqlite3* db, const std::string& key, const CKRecordID& id) {
    Statement select(db, "SELECT seq FROM tombstones WHERE db = ? AND zone = ? AND owner = ? AND name = ?",
                     {key, id.zoneID.zoneName, id.zoneID.ownerName, id.recordName});
    if (!select.step()) return std::nullopt;
    return select.integer(0);
}

}  // namespace

// Runs in stages. It checks size limits before taking the lock, then checks every save and delete
// and encodes the passing saves into prepared. An atomic batch with any failure stops at that
// point. Otherwise it writes the passing items, queues notifications and commits. A non-atomic
// batch writes what passed and reports the rest as a partial failure.
ModifyResult CloudStore::modifyRecords(const DatabaseRef& database, const CKModifyRecordsOperation& operation) {
    ModifyResult result;
    std::size_t items = operation.recordsToSave.size() + operation.recordIDsToDelete.size();
    std::size_t bytes = 0;
    for (const auto& record : operation.recordsToSave) bytes += encodeRecord(record).dump().size();
    // A deletion counts as its two names plus 64 bytes. For example, record "a" in zone "z" counts
    // 66 bytes.
    for (const auto& id : operation.recordIDsToDelete) bytes += id.recordName.size() + id.zoneID.zoneName.size() + 64;
    if (items > LocalCloud::maxItemsPerRequest || bytes > LocalCloud::maxRequestBytes) {
        result.error = CKError(CKErrorCode::limitExceeded, "the request holds " + std::to_string(items) +
                                                               " items and " + std::to_string(bytes) + " bytes");
        return result;
    }

    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    const std::string key = database.key();
    Transaction transaction(db);

    std::vector<CKItemError> itemErrors;
    std::set<std::size_t> failedRecords, failedDeletions;
    // prepared[i] holds the encoded fields of save i. It stays null for a failed save, which the
    // write loop skips through failedRecords.
    std::vector<json> prepared(operation.recordsToSave.size());
    std::map<CKRecordZoneID, bool> zoneExists;
    // The public database has only the default zone. In a private database, a zone exists when it
    // has a live row or is the default zone. The answer is cached per zone for the rest of this
    // call.
    auto zoneIsThere = [&](const CKRecordZoneID& zone) {
        auto found = zoneExists.find(zone);
        if (found != zoneExists.end()) return found->second;
        bool exists = false;
        if (database.scope == CKDatabaseScope::public_) {
            exists = isDefaultZone(zone);
        } else {
            auto row = findZone(db, key, zone);
            exists = row && !row->deleted;
        }
        zoneExists[zone] = exists;
        return exists;
    };

    // How far the saving device has fetched a zone: the zone sequence its token
    // covers, 0 when it has none of this zone's present incarnation (it has seen none
    // of its deletions).
    std::map<CKRecordZoneID, std::int64_t> fetchedSeq;
    auto seenUpTo = [&](const CKRecordZoneID& zone, const std::optional<CKServerChangeToken>& token) {
        auto found = fetchedSeq.find(zone);
        if (found != fetchedSeq.end()) return found->second;
        std::int64_t seq = 0;
        auto row = findZone(db, key, zone);
        auto payload = token ? parsePayload(token->payload(), cloudIdentifier()) : std::nullopt;
        if (row && payload && payload->value("db", "") == key && payload->value("z", "") == zone.zoneName &&
            payload->value("o", "") == zone.ownerName && payload->value("inc", std::int64_t{-1}) == row->incarnation &&
            payload->contains("s") && (*payload)["s"].is_number_integer()) {
            // Worked case: a token for this zone at its current incarnation with s = 7 gives 7. A
            // token from an earlier incarnation, another zone or another cloud gives 0, and since
            // every tombstone's sequence is at least 1, any deletion then wins.
            seq = (*payload)["s"].get<std::int64_t>();
        }
        fetchedSeq[zone] = seq;
        return seq;
    };

    for (std::size_t i = 0; i < operation.recordsToSave.size(); ++i) {
        const CKRecord& record = operation.recordsToSave[i];
        auto failItem = [&](CKErrorCode code, const std::string& message) {
            itemErrors.push_back({record.recordID(), code, message});
            failedRecords.insert(i);
        };
        if (!zoneIsThere(record.recordID().zoneID)) {
            failItem(CKErrorCode::zoneNotFound, "zone " + record.recordID().zoneID.zoneName + " does not exist");
            continue;
        }
        // A deletion the saving device has not fetched yet wins over its save.
        if (auto fetched = operation.fetchedUpTo.find(record.recordID().zoneID);
            fetched != operation.fetchedUpTo.end()) {
            auto deleted = deletedAt(db, key, record.recordID());
            // This check runs only for zones listed in fetchedUpTo. For example, a record deleted
            // at zone seq 9 fails with unknownItem for a device that has fetched up to 7. A device
            // that has fetched up to 9 or later recreates the record.
            if (deleted && *deleted > seenUpTo(fetched->first, fetched->second)) {
                failItem(CKErrorCode::unknownItem, "the record was deleted after the saving device last fetched");
                continue;
            }
        }
        auto stored = findRecord(db, key, record.recordID());
        // A save cannot change the type of a record that is already stored.
        if (stored && stored->type != record.recordType()) {
            failItem(CKErrorCode::invalidArguments, "the record is stored with another record type");
            continue;
        }
        // Compares the record's tag with the stored one. A locally made record has no tag, so it
        // fails against any stored record. A record that is not stored yet passes.
        if (operation.savePolicy == CKModifyRecordsOperation::SavePolicy::ifServerRecordUnchanged && stored &&
            record.recordChangeTag() != stored->tag) {
            failItem(CKErrorCode::serverRecordChanged, "the record changed on the server");
            continue;
        }
        // Any policy other than allKeys merges into the stored fields, so keys the record does not
        // set keep their values. allKeys starts from nothing, so the saved fields replace all
        // others. In both cases a field set to no value erases its key.
        json fields = stored && operation.savePolicy != CKModifyRecordsOperation::SavePolicy::allKeys ? stored->fields
                                                                                                      : json::object();
        std::optional<CKError> problem;
        for (const auto& [name, value] : record.fields()) {
            if (!value) {
                fields.erase(name);
                continue;
            }
            // With copyAssets true, each asset file is copied into the cloud's folder here, during
            // checking. The first value that fails stops the loop and fails the whole record.
            json encoded = encodeValue(*value, true, problem);
            if (problem) break;
            fields[name] = encoded;
        }
        if (problem) {
            failItem(problem->ckCode(), problem->message());
            continue;
        }
        prepared[i] = fields;
    }
    // Deletions are checked only for their zone. Deleting a record that is not stored is not an
    // error.
    for (std::size_t i = 0; i < operation.recordIDsToDelete.size(); ++i) {
        const CKRecordID& id = operation.recordIDsToDelete[i];
        if (!zoneIsThere(id.zoneID)) {
            itemErrors.push_back({id, CKErrorCode::zoneNotFound, "zone " + id.zoneID.zoneName + " does not exist"});
            failedDeletions.insert(i);
        }
    }

    // An atomic batch in which every item failed only for a missing zone reports zoneNotFound;
    // otherwise the error is partialFailure. For an atomic batch, each item that passed is also
    // listed as batchRequestFailed, so every item has an entry. For example, an atomic batch of
    // three saves with one failure lists one error of its own and two batchRequestFailed.
    auto partialError = [&](bool atomic) {
        bool allMissingZones = true;
        for (const auto& item : itemErrors) allMissingZones = allMissingZones && item.code == CKErrorCode::zoneNotFound;
        // Each failed item adds exactly one item error, so equal counts mean every item failed.
        allMissingZones = allMissingZones && itemErrors.size() == items;
        CKError error(atomic && allMissingZones ? CKErrorCode::zoneNotFound : CKErrorCode::partialFailure,
                      std::to_string(itemErrors.size()) + " items failed");
        error.partialErrors = itemErrors;
        if (atomic) {
            for (std::size_t i = 0; i < operation.recordsToSave.size(); ++i) {
                if (!failedRecords.count(i)) {
                    error.partialErrors.push_back({operation.recordsToSave[i].recordID(),
                                                   CKErrorCode::batchRequestFailed,
                                                   "another item of the batch failed"});
                }
            }
            for (std::size_t i = 0; i < operation.recordIDsToDelete.size(); ++i) {
                if (!failedDeletions.count(i)) {
                    error.partialErrors.push_back({operation.recordIDsToDelete[i], CKErrorCode::batchRequestFailed,
                                                   "another item of the batch failed"});
                }
            }
        }
        return error;
    };
    if (!itemErrors.empty() && operation.isAtomic) {
        result.error = partialError(true);
        // Nothing has been written at this point: the database sequence has not been bumped, and
        // the transaction's destructor rolls back.
        return result;  // rolled back
    }

    // One database sequence covers the whole batch, while each saved or deleted record bumps its
    // zone. For example, two saves into one zone at seq n take n+1 and n+2, both with the same
    // db_seq.
    std::int64_t dbSeq = bumpDatabase(db, key);
    std::vector<std::pair<std::string, unsigned>> events;
    const double now = Date::now().timeIntervalSinceReferenceDate();
    for (std::size_t i = 0; i < operation.recordsToSave.size(); ++i) {
        if (failedRecords.count(i)) continue;
        const CKRecord& record = operation.recordsToSave[i];
        const CKRecordID& id = record.recordID();
        // Read again inside the writing pass, to keep the creation time and to tell a creation
        // from an update for the event.
        auto stored = findRecord(db, key, id);
        // The zone row is read before bumpZone so the tag carries the zone's incarnation; a
        // missing row counts as incarnation 0. For example, incarnation 0 and new seq 5 give the
        // tag "0-5".
        auto row = findZone(db, key, id.zoneID);
        std::int64_t seq = bumpZone(db, key, id.zoneID, dbSeq);
        std::string tag = std::to_string(row ? row->incarnation : 0) + "-" + std::to_string(seq);
        double created = stored ? stored->created : now;
        // On conflict, type and created stay as stored; only fields, tag, seq and modified change.
        exec(db,
             "INSERT INTO records(db, zone, owner, name, type, fields, tag, seq, created, modified)"
             " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(db, zone, owner, name) DO UPDATE SET"
             " fields = excluded.fields, tag = excluded.tag, seq = excluded.seq, modified = excluded.modified",
             {key, id.zoneID.zoneName, id.zoneID.ownerName, id.recordName, record.recordType(), prepared[i].dump(), tag,
              seq, created, now});
        // A save after a deletion removes the tombstone, so zoneChanges reports the record rather
        // than its deletion.
        exec(db, "DELETE FROM tombstones WHERE db = ? AND zone = ? AND owner = ? AND name = ?",
             {key, id.zoneID.zoneName, id.zoneID.ownerName, id.recordName});
        CKRecord saved(record.recordType(), id);
        // The returned record is rebuilt from what was stored. Merged server fields therefore
        // appear in it, and its assets name the cloud's copies.
        for (const auto& [name, value] : prepared[i].items()) saved.setObject(name, decodeValue(value));
        saved.setServerInfo(tag, Date(created), Date(now));
        result.saved.push_back(std::move(saved));
        events.emplace_back(record.recordType(),
                            stored ? CKSubscription::firesOnRecordUpdate : CKSubscription::firesOnRecordCreation);
    }
    for (std::size_t i = 0; i < operation.recordIDsToDelete.size(); ++i) {
        if (failedDeletions.count(i)) continue;
        const CKRecordID& id = operation.recordIDsToDelete[i];
        auto stored = findRecord(db, key, id);
        result.deleted.push_back(id);
        // Deleting a record that is not stored is still reported as deleted, but it bumps no
        // sequence and leaves no tombstone.
        if (!stored) continue;
        std::int64_t seq = bumpZone(db, key, id.zoneID, dbSeq);
        exec(db, "DELETE FROM records WHERE db = ? AND zone = ? AND owner = ? AND name = ?",
             {key, id.zoneID.zoneName, id.zoneID.ownerName, id.recordName});
        // The tombstone keeps the record type for the deletion change and the zone sequence that
        // deletedAt returns to later saves.
        exec(db, "INSERT OR REPLACE INTO tombstones(db, zone, owner, name, type, seq) VALUES(?, ?, ?, ?, ?, ?)",
             {key, id.zoneID.zoneName, id.zoneID.ownerName, id.recordName, stored->type, seq});
        events.emplace_back(stored->type, CKSubscription::firesOnRecordDeletion);
    }
    // Notifications are queued inside the transaction, so they commit together with the changes or
    // not at all.
    notify(database, events, !events.empty());
    transaction.commit();
    // A non-atomic batch commits the items that passed and still reports the ones that failed.
    if (!itemErrors.empty()) result.error = partialError(false);
    return result;
}

// Uses db_ directly, so it runs only with mutex_ held and a connection open, as in modifyRecords
// and modifyZones. Database subscriptions fire only for private databases. A query subscription
// fires when its predicate is true and some event has its record type with the event's bit in its
// options. For example, options 3 fire on creation and update but not on deletion.
void CloudStore::notify(const DatabaseRef& database, const std::vector<std::pair<std::string, unsigned>>& events,
                        bool databaseChanged) {
    sqlite3* db = db_;
    const std::string key = database.key();
    std::vector<std::pair<std::string, CKSubscription>> fired;  // (subscriber, subscription)
    Statement select(db, "SELECT user, definition FROM subscriptions WHERE db = ?", {key});
    while (select.step()) {
        auto subscription = decodeSubscription(select.text(1));
        if (!subscription) continue;
        bool fires = false;
        if (subscription->type == CKSubscription::Type::database) {
            fires = databaseChanged && database.scope == CKDatabaseScope::private_;
        } else if (subscription->predicateValue) {
            for (const auto& [type, event] : events) {
                fires = fires || (type == subscription->recordType && (subscription->options & event) != 0);
            }
        }
        // Subscriptions that fire are collected first, and the notifications are queued only after
        // this select is finished.
        if (fires) fired.emplace_back(select.text(0), *subscription);
    }
    for (const auto& [user, subscription] : fired) {
        auto type = subscription.type == CKSubscription::Type::database ? CKNotification::Type::database
                                                                        : CKNotification::Type::query;
        // Each device of the subscriber with status 1 gets a notification, except the device that
        // made the change. Each payload is built anew, so each gets its own id.
        Statement devices(db, "SELECT device FROM devices WHERE user = ? AND status = 1 AND device != ?",
                          {user, database.device});
        while (devices.step()) {
            auto payload = CKNotification::payload(type, subscription.subscriptionID, database.container,
                                                   subscription.notificationInfo.shouldSendContentAvailable);
            exec(db, "INSERT INTO notifications(device, container, payload) VALUES(?, ?, ?)",
                 {devices.text(0), database.container, PropertyList(payload).serialize()});
        }
    }
}

// Changes ------------------------------------------------------------------

DatabaseChanges CloudStore::databaseChanges(const DatabaseRef& database,
                                            const std::optional<CKServerChangeToken>& token) {
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    const std::string key = database.key();
    // With no token, since stays 0 and every zone that ever changed is listed.
    std::int64_t since = 0;
    if (token) {
        auto payload = parsePayload(token->payload(), cloudIdentifier());
        // A token from another database or another cloud throws changeTokenExpired, rather than
        // setting an error field as zoneChanges does.
        if (!payload || payload->value("db", "") != key || !payload->contains("s") || !(*payload)["s"].is_number()) {
            throw CKError(CKErrorCode::changeTokenExpired, "the database token is not one of this database");
        }
        since = (*payload)["s"].get<std::int64_t>();
    }
    // The empty token is replaced below, once the zones are read.
    DatabaseChanges changes{{}, {}, CKServerChangeToken("")};
    Statement select(db, "SELECT zone, owner, deleted FROM zones WHERE db = ? AND db_seq > ? ORDER BY db_seq",
                     {key, since});
    while (select.step()) {
        CKRecordZoneID zone{select.text(0), select.text(1)};
        (select.integer(2) ? changes.deleted : changes.changed).push_back(zone);
    }
    // The new token holds the database's current sequence, so the next call lists only zones
    // changed after this one.
    changes.token =
        CKServerChangeToken(json{{"c", cloudIdentifier()}, {"db", key}, {"s", databaseSeq(db, key)}}.dump());
    return changes;
}

ZoneChanges CloudStore::zoneChanges(const DatabaseRef& database, const CKRecordZoneID& zone,
                                    const std::optional<CKServerChangeToken>& token, std::size_t limit) {
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    const std::string key = database.key();
    ZoneChanges result;
    // A default zone with no row still reads as existing, at sequence 0.
    auto row = findZone(db, key, zone);
    if (!row || row->deleted) {
        result.error = CKError(CKErrorCode::zoneNotFound, "zone " + zone.zoneName + " does not exist");
        return result;
    }
    std::int64_t since = 0;
    if (token) {
        auto payload = parsePayload(token->payload(), cloudIdentifier());
        // A token from another incarnation of the zone, another zone or another cloud expires, and
        // the caller has to fetch the zone again from the start.
        if (!payload || payload->value("db", "") != key || payload->value("z", "") != zone.zoneName ||
            payload->value("o", "") != zone.ownerName || payload->value("inc", std::int64_t{-1}) != row->incarnation ||
            !payload->contains("s") || !(*payload)["s"].is_number()) {
            result.error = CKError(CKErrorCode::changeTokenExpired, "the zone token is too old for this zone");
            return result;
        }
        since = (*payload)["s"].get<std::int64_t>();
    }
    // Records and tombstones are merged into one map keyed by zone sequence, so changes come out
    // in the order they happened. Each change bumps the zone, so no two entries share a sequence.
    std::map<std::int64_t, ZoneChange> bySeq;
    Statement records(db,
                      "SELECT name, type, fields, tag, created, modified, seq FROM records"
                      " WHERE db = ? AND zone = ? AND owner = ? AND seq > ?",
                      {key, zone.zoneName, zone.ownerName, since});
    while (records.step()) {
        CKRecord record(records.text(1), CKRecordID{records.text(0), zone});
        auto fields = parseStoredFields(records.text(2));
        if (fields.is_object()) {
            for (const auto& [name, value] : fields.items()) record.setObject(name, decodeValue(value));
        }
        record.setServerInfo(records.text(3), Date(records.real(4)), Date(records.real(5)));
        bySeq.emplace(records.integer(6), ZoneChange{std::move(record)});
    }
    Statement tombstones(db,
                         "SELECT name, type, seq FROM tombstones WHERE db = ? AND zone = ? AND owner = ? AND seq > ?",
                         {key, zone.zoneName, zone.ownerName, since});
    while (tombstones.step()) {
        bySeq.emplace(tombstones.integer(2),
                      ZoneChange{std::make_pair(CKRecordID{tombstones.text(0), zone}, tombstones.text(1))});
    }
    // upTo starts at the zone's current sequence. With a limit, it follows the last change
    // returned, so the next call resumes after that change. For example, with since 0, changes at
    // 2, 5 and 9, and limit 2: changes 2 and 5 are returned, moreComing is set and the token holds
    // 5. A limit of 0 returns everything.
    std::int64_t upTo = row->seq;
    for (auto& [seq, change] : bySeq) {
        if (limit > 0 && result.changes.size() == limit) {
            result.moreComing = true;
            break;
        }
        result.changes.push_back(std::move(change));
        if (limit > 0) upTo = seq;
    }
    // When nothing more is coming, the token never moves back below the one passed in.
    if (!result.moreComing) upTo = std::max(upTo, since);
    result.token = CKServerChangeToken(json{
        {"c", cloudIdentifier()},
        {"db", key},
        {"z", zone.zoneName},
        {"o", zone.ownerName},
        {"inc", row->incarnation},
        {"s", upTo}}.dump());
    return result;
}

std::optional<CKError> CloudStore::modifyZones(const DatabaseRef& database, const std::vector<CKRecordZone>& save,
                                               const std::vector<CKRecordZoneID>& remove) {
    // Checked before locking: a public-database request that saves any zone but the default one is
    // refused whole. Removals there change nothing, since only the default zone can have a row and
    // it is skipped.
    if (database.scope == CKDatabaseScope::public_) {
        for (const auto& zone : save) {
            if (!isDefaultZone(zone.zoneID)) {
                return CKError(CKErrorCode::invalidArguments, "the public database has no custom zones");
            }
        }
    }
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    const std::string key = database.key();
    Transaction transaction(db);
    bool changed = false;
    std::int64_t dbSeq = 0;
    // Bumps the database sequence once per call, at the first real change. A request that changes
    // nothing leaves the sequence alone and sends no notification.
    auto nextSeq = [&] {
        if (!changed) dbSeq = bumpDatabase(db, key);
        changed = true;
        return dbSeq;
    };
    for (const auto& zone : save) {
        auto row = findZone(db, key, zone.zoneID);
        // Saving the default zone, or a zone that exists and is not deleted, does nothing.
        if (isDefaultZone(zone.zoneID) || (row && !row->deleted)) continue;
        std::int64_t seq = nextSeq();
        // A new incarnation makes every token of an earlier zone of that name expire.
        exec(db,
             "INSERT OR REPLACE INTO zones(db, zone, owner, incarnation, seq, db_seq, deleted) VALUES(?, ?, ?, ?, 0, "
             "?, 0)",
             {key, zone.zoneID.zoneName, zone.zoneID.ownerName, seq, seq});
    }
    for (const auto& zoneID : remove) {
        auto row = findZone(db, key, zoneID);
        if (!row || row->deleted || isDefaultZone(zoneID)) continue;
        std::int64_t seq = nextSeq();
        // The zone row stays, marked deleted, with the new db_seq so databaseChanges reports the
        // deletion. Its records and tombstones are removed outright.
        exec(db, "UPDATE zones SET deleted = 1, db_seq = ? WHERE db = ? AND zone = ? AND owner = ?",
             {seq, key, zoneID.zoneName, zoneID.ownerName});
        for (const char* sql : {"DELETE FROM records WHERE db = ? AND zone = ? AND owner = ?",
                                "DELETE FROM tombstones WHERE db = ? AND zone = ? AND owner = ?"}) {
            exec(db, sql, {key, zoneID.zoneName, zoneID.ownerName});
        }
    }
    // No record events are passed, so only database subscriptions fire for zone changes.
    if (changed) notify(database, {}, true);
    transaction.commit();
    return std::nullopt;
}

void CloudStore::modifySubscriptions(const DatabaseRef& database, const std::vector<CKSubscription>& save,
                                     const std::vector<std::string>& remove) {
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    const std::string key = database.key();
    Transaction transaction(db);
    // Subscriptions are keyed by database, user and id, so saving an id again replaces its
    // definition. Removing an unknown id does nothing.
    for (const auto& subscription : save) {
        exec(db, "INSERT OR REPLACE INTO subscriptions(db, user, id, definition) VALUES(?, ?, ?, ?)",
             {key, database.user, subscription.subscriptionID, encodeSubscription(subscription).dump()});
    }
    for (const auto& id : remove) {
        exec(db, "DELETE FROM subscriptions WHERE db = ? AND user = ? AND id = ?", {key, database.user, id});
    }
    transaction.commit();
}

std::vector<CKSubscription> CloudStore::subscriptions(const DatabaseRef& database) {
    std::lock_guard lock(mutex_);
    Statement select(connection(), "SELECT definition FROM subscriptions WHERE db = ? AND user = ? ORDER BY id",
                     {database.key(), database.user});
    std::vector<CKSubscription> found;
    while (select.step()) {
        // Definitions that no longer decode are skipped; the rest come ordered by id.
        if (auto subscription = decodeSubscription(select.text(0))) found.push_back(*subscription);
    }
    return found;
}

// Searches only the default zone, in row-id order; the cursor holds the id of the last record
// returned. One extra row is asked for to learn whether a cursor is needed. For example, limit 2
// with three matching rows returns two records and a cursor after the second one's id.
QueryPage CloudStore::query(const DatabaseRef& database, const std::optional<CKQuery>& query,
                            const std::optional<CKQueryCursor>& cursor, std::size_t limit) {
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    const std::string key = database.key();
    QueryPage page;
    std::string type;
    bool predicate = true;
    std::int64_t after = 0;
    if (cursor) {
        auto payload = parsePayload(cursor->payload(), cloudIdentifier());
        // When a cursor is given, its own type and predicate are used and the query is ignored.
        if (!payload || payload->value("db", "") != key || !payload->contains("t") || !payload->contains("after")) {
            page.error = CKError(CKErrorCode::invalidArguments, "the cursor is not one of this database");
            return page;
        }
        type = (*payload)["t"].get<std::string>();
        predicate = payload->value("p", true);
        after = (*payload)["after"].get<std::int64_t>();
    } else if (query) {
        type = query->recordType;
        predicate = query->predicateValue;
    } else {
        page.error = CKError(CKErrorCode::invalidArguments, "a query operation needs a query or a cursor");
        return page;
    }
    // A false predicate matches nothing: the page is empty, with no cursor and no error.
    if (!predicate) return page;
    Statement select(db,
                     "SELECT id, name, fields, tag, created, modified FROM records"
                     " WHERE db = ? AND type = ? AND zone = ? AND owner = ? AND id > ? ORDER BY id LIMIT ?",
                     {key, type, std::string(CKRecordZoneDefaultName), std::string(CKCurrentUserDefaultName), after,
                      static_cast<std::int64_t>(limit + 1)});
    // last tracks the id of the last record added, which the cursor resumes after.
    std::int64_t last = after;
    while (select.step()) {
        if (page.records.size() == limit) {
            page.cursor = CKQueryCursor(
                json{{"c", cloudIdentifier()}, {"db", key}, {"t", type}, {"p", predicate}, {"after", last}}.dump());
            break;
        }
        CKRecord record(type, CKRecordID{select.text(1), CKRecordZoneID::defaultZone()});
        auto fields = parseStoredFields(select.text(2));
        if (fields.is_object()) {
            for (const auto& [name, value] : fields.items()) record.setObject(name, decodeValue(value));
        }
        record.setServerInfo(select.text(3), Date(select.real(4)), Date(select.real(5)));
        page.records.push_back(std::move(record));
        last = select.integer(0);
    }
    return page;
}

// Devices ------------------------------------------------------------------

std::vector<PlistDictionary> CloudStore::takeNotifications(const std::string& device, const std::string& container) {
    // Reading and deleting happen in one transaction, so each queued payload is handed out once.
    // Payloads that fail to deserialize or are not dictionaries are deleted along with the rest.
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    Transaction transaction(db);
    std::vector<PlistDictionary> payloads;
    Statement select(db, "SELECT payload FROM notifications WHERE device = ? AND container = ? ORDER BY id",
                     {device, container});
    while (select.step()) {
        try {
            auto payload = PropertyList::deserialize(select.text(0));
            if (payload.dictionaryValue()) payloads.push_back(*payload.dictionaryValue());
        } catch (const std::exception&) {
        }
    }
    exec(db, "DELETE FROM notifications WHERE device = ? AND container = ?", {device, container});
    transaction.commit();
    return payloads;
}

void CloudStore::rememberLongLived(const std::string& device, const std::string& container,
                                   const LongLivedRequest& request) {
    std::lock_guard lock(mutex_);
    // INSERT OR IGNORE: remembering the same operation id again keeps its first entry and its
    // finished state.
    exec(connection(),
         "INSERT OR IGNORE INTO long_lived(id, device, container, scope, payload, finished, result)"
         " VALUES(?, ?, ?, ?, ?, 0, NULL)",
         {request.operationID, device, container, std::int64_t{static_cast<int>(request.scope)},
          request.payload.dump()});
}

void CloudStore::finishLongLived(const std::string& operationID, const std::optional<CKError>& result) {
    std::lock_guard lock(mutex_);
    Binding stored = Null{};
    // Success is stored as a NULL result, and a failure as JSON holding its code and message,
    // which longLived reads back.
    if (result) stored = json{{"code", result->code()}, {"message", result->message()}}.dump();
    exec(connection(), "UPDATE long_lived SET finished = 1, result = ? WHERE id = ?", {stored, operationID});
}

void CloudStore::forgetLongLived(const std::string& operationID) {
    std::lock_guard lock(mutex_);
    exec(connection(), "DELETE FROM long_lived WHERE id = ?", {operationID});
}

std::vector<LongLivedRequest> CloudStore::longLived(const std::string& device, const std::string& container) {
    std::lock_guard lock(mutex_);
    Statement select(connection(),
                     "SELECT id, scope, payload, finished, result FROM long_lived WHERE device = ? AND container = ?"
                     " ORDER BY rowid",
                     {device, container});
    std::vector<LongLivedRequest> requests;
    while (select.step()) {
        LongLivedRequest request;
        request.operationID = select.text(0);
        // A stored scope of 1 reads as public, and any other value as private.
        request.scope = select.integer(1) == 1 ? CKDatabaseScope::public_ : CKDatabaseScope::private_;
        request.payload = json::parse(select.text(2), nullptr, false);
        request.finished = select.integer(3) != 0;
        // A result that does not parse to an object leaves request.result empty. A missing code
        // reads as 1, and a missing message as an empty string.
        if (!select.isNull(4)) {
            auto result = json::parse(select.text(4), nullptr, false);
            if (result.is_object()) {
                request.result =
                    CKError(static_cast<CKErrorCode>(result.value("code", 1)), result.value("message", ""));
            }
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

}  // namespace platform::cloudkit
