/*
 * Stores a suite of preferences as rows of key, type tag and value in a SQLite file, one file per
 * suite name under the container root. suite() gives every caller the same object for a file
 * through a process-wide map of weak pointers. Each object opens its connection on first use,
 * prepares its statements lazily and guards both with mutex_. Reads turn a row back into a
 * PropertyList through readValue(), which refuses any row whose storage does not match its tag.
 * Writes bind through bindValue(); their failures go through writeFailedLocked() and
 * noteWriteFailureLocked(), which log them and add them to a record shared by every suite. After
 * fork() or a change of root, the connection is dropped and reopened for the new process or path.
 */
#include "platform/foundation/UserDefaults.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessId.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace platform {
namespace {

// Stored type tags; nested values keep their own tags inside the serialized text.
enum StoredType : int { kNull = 0, kBool, kInteger, kReal, kString, kDate, kData, kArray, kDictionary };

// Each value indexes both kStatementSql and statements_, so the two must keep the same order.
enum Statement { kSelect = 0, kUpsert, kDelete, kSelectAll, kDeleteAll };
const char* kStatementSql[] = {
    "SELECT type, value FROM preferences WHERE key = ?1",
    "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "DELETE FROM preferences WHERE key = ?1",
    "SELECT key, type, value FROM preferences ORDER BY key",
    "DELETE FROM preferences",
};
// Keeps the SQL list and the size of the statement cache from drifting apart.
static_assert(std::size(kStatementSql) == UserDefaults::kStatementCount);

// A null db means the file never opened, so there is no SQLite message to read.
void logError(const std::string& suite, const std::string& what, sqlite3* db) {
    SystemLog::write(LogLevel::error, "preferences suite " + suite + ": " + what + ": " +
                                          (db ? sqlite3_errmsg(db) : "cannot open"));
}

void logBindError(const std::string& suite, const std::string& what, int rc) {
    SystemLog::write(LogLevel::error, "preferences suite " + suite + ": " + what + ": " + sqlite3_errstr(rc));
}

const char* columnTypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "bytes";
        default: return "nothing";
    }
}

std::string_view columnBytes(sqlite3_stmt* statement, int column) {
    // Text and blob columns hand out the same bytes; asking for the blob keeps SQLite
    // from converting anything.
    auto bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    // For a NULL or zero-length value the pointer is null; it is replaced by "" so the view never
    // holds a null pointer.
    return std::string_view(bytes ? bytes : "", static_cast<size_t>(size));
}

// The stored value of a row, or none with the reason in problem when the stored
// bytes are not of the form their type tag says. Nothing of the wrong form reads
// as a made-up value (0, 2001-01-01, an empty text).
std::optional<PropertyList> readValue(sqlite3_stmt* statement, int typeColumn, std::string& problem) {
    // typeColumn is the tag's index and the value sits right after it: 0 for the single-key
    // select, 1 for the listing, whose column 0 is the key.
    int type = sqlite3_column_int(statement, typeColumn);
    int valueColumn = typeColumn + 1;
    int columnType = sqlite3_column_type(statement, valueColumn);
    auto wrongForm = [&](const char* tag) -> std::optional<PropertyList> {
        problem = std::string(tag) + " type tag over " + columnTypeName(columnType);
        return std::nullopt;
    };
    // Reals and dates accept either numeric storage, so an integer 5 under a real tag reads back
    // as 5.0; the Boolean and integer tags accept only integers.
    bool number = columnType == SQLITE_INTEGER || columnType == SQLITE_FLOAT;
    bool bytes = columnType == SQLITE_TEXT || columnType == SQLITE_BLOB;
    switch (type) {
        // A null tag reads as null whatever the value column holds.
        case kNull: return PropertyList();
        case kBool:
            if (columnType != SQLITE_INTEGER) return wrongForm("a Boolean");
            // Any non-zero integer reads as true.
            return PropertyList(sqlite3_column_int64(statement, valueColumn) != 0);
        case kInteger:
            if (columnType != SQLITE_INTEGER) return wrongForm("an integer");
            return PropertyList(static_cast<long long>(sqlite3_column_int64(statement, valueColumn)));
        case kReal:
            if (!number) return wrongForm("a real");
            return PropertyList(sqlite3_column_double(statement, valueColumn));
        case kDate:
            if (!number) return wrongForm("a date");
            return PropertyList(Date(sqlite3_column_double(statement, valueColumn)));
        case kString: {
            if (!bytes) return wrongForm("a string");
            std::string_view text = columnBytes(statement, valueColumn);
            // Text is checked again on the way out, so stored bytes that are not UTF-8 never come
            // back as a string.
            if (!isValidUtf8(text)) {
                problem = "stored string is not valid UTF-8";
                return std::nullopt;
            }
            return PropertyList(std::string(text));
        }
        case kData: {
            // Empty data is stored as NULL.
            if (!bytes && columnType != SQLITE_NULL) return wrongForm("a data");
            // A NULL column gives empty Data through columnBytes().
            std::string_view data = columnBytes(statement, valueColumn);
            auto first = reinterpret_cast<const std::uint8_t*>(data.data());
            return PropertyList(Data(first, first + data.size()));
        }
        case kArray:
        case kDictionary: {
            if (!bytes) return wrongForm(type == kArray ? "an array" : "a dictionary");
            try {
                // deserialize() may throw on malformed text, and its message becomes the problem;
                // a well-formed dictionary under the array tag is refused just like bad text.
                PropertyList value = PropertyList::deserialize(columnBytes(statement, valueColumn));
                auto expected = type == kArray ? PropertyList::Type::array : PropertyList::Type::dictionary;
                if (value.type() != expected) return wrongForm(type == kArray ? "an array" : "a dictionary");
                return value;
            } catch (const std::exception& error) {
                problem = error.what();
                return std::nullopt;
            }
        }
        default: problem = "unknown type tag " + std::to_string(type); return std::nullopt;
    }
}

// Binds type and value as parameters 2 and 3; the bound bytes stay owned by value or
// by holder until the statement has run. Returns the first failing bind's result;
// throws for a value that must not be stored (text that is not UTF-8, a value
// nested too deeply to read back, a NaN).
int bindValue(sqlite3_stmt* statement, const PropertyList& value, std::string& holder) {
    using T = PropertyList::Type;
    // The value is bound first, as the argument, and the tag after it; both binds always run, and
    // a failing tag bind is reported ahead of the value's result.
    auto bind = [&](int tag, int valueResult) {
        int rc = sqlite3_bind_int(statement, 2, tag);
        return rc != SQLITE_OK ? rc : valueResult;
    };
    switch (value.type()) {
        case T::null: return bind(kNull, sqlite3_bind_null(statement, 3));
        case T::boolean: return bind(kBool, sqlite3_bind_int64(statement, 3, *value.boolValue() ? 1 : 0));
        case T::integer: return bind(kInteger, sqlite3_bind_int64(statement, 3, *value.integerValue()));
        case T::real:
            // SQLite keeps a NaN as NULL, which would read back as a different value.
            if (std::isnan(*value.realValue())) throw std::invalid_argument("a real that is not a number");
            return bind(kReal, sqlite3_bind_double(statement, 3, *value.realValue()));
        case T::string: {
            const std::string& text = *value.stringValue();
            if (!isValidUtf8(text)) throw std::invalid_argument("string value is not valid UTF-8");
            // SQLITE_STATIC binds without copying, so the caller's value must stay alive until the
            // statement has been stepped and reset.
            return bind(kString, sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
        }
        case T::date:
            // A date is stored as the number timeIntervalSinceReferenceDate() returns, which
            // readValue() hands back to Date's constructor.
            if (std::isnan(value.dateValue()->timeIntervalSinceReferenceDate()))
                throw std::invalid_argument("a date that is not a number");
            return bind(kDate, sqlite3_bind_double(statement, 3, value.dateValue()->timeIntervalSinceReferenceDate()));
        case T::data: {
            const Data& data = *value.dataValue();
            return bind(kData, sqlite3_bind_blob64(statement, 3, data.data(), data.size(), SQLITE_STATIC));
        }
        case T::array:
        case T::dictionary: {
            // Nested values are serialized into holder, which the caller owns, so the statically
            // bound text outlives this function.
            holder = value.serialize();
            return bind(value.type() == T::array ? kArray : kDictionary,
                        sqlite3_bind_text64(statement, 3, holder.data(), holder.size(), SQLITE_STATIC, SQLITE_UTF8));
        }
    }
    // Reached only for a type the switch does not name.
    return SQLITE_MISUSE;
}

// Also bound without a copy: the key must outlive the statement's step and reset.
int bindKey(sqlite3_stmt* statement, const std::string& key) {
    return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// One error log per suite file for the process: suite objects come and go (a caller
// may hold none between two writes) while the same failure repeats.
void logSuiteError(const std::filesystem::path& file, const std::string& message, const std::string& kind) {
    static auto& logs = RepeatedErrorLogs::makeProcessWide();
    logs.error(file.string(), message, kind);
}

struct Reset {
    sqlite3_stmt* statement;
    // Runs on every return path, so a cached statement is ready for its next use and no longer
    // points at bytes bound from the caller's strings.
    ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

std::filesystem::path UserDefaults::pathForSuite(const std::string& suiteName) {
    // Names that Container::isPlainName() rejects throw; an accepted name gives
    // root/name/Library/Preferences/name.sqlite.
    if (!Container::isPlainName(suiteName)) throw std::invalid_argument("invalid suite name: " + suiteName);
    return Container::root() / suiteName / "Library" / "Preferences" / (suiteName + ".sqlite");
}

namespace {
// The suites in use by file, so that one process shares one object per file.
std::mutex openSuitesMutex;
std::map<std::filesystem::path, std::weak_ptr<UserDefaults>>& openSuites() {
    static auto* suites = new std::map<std::filesystem::path, std::weak_ptr<UserDefaults>>;  // outlives the suites
    return *suites;
}
}  // namespace

namespace {
// The failed writes of every suite in the process: how many, and each failure with
// the number of failures before it, kept only where it differs from the one before
// (a full disk fails thousands of writes alike).
struct SuiteWriteFailures {
    std::mutex mutex;
    // Every failed write in the process, numbered from 0 in the order they were noted.
    std::uint64_t count = 0;
    // Pairs of (number of the first failure with this text, text); the numbers rise along the
    // vector, which firstWriteFailureAfter() binary-searches.
    std::vector<std::pair<std::uint64_t, std::string>> changes;
};
SuiteWriteFailures& suiteWriteFailures() {
    static auto* failures = [] {
        auto* made = new SuiteWriteFailures;  // never destroyed: writes may fail while the process ends
        // Registers with ProcessReset a callback that zeroes the count and drops the recorded
        // changes.
        ProcessReset::add([made] {
            std::lock_guard lock(made->mutex);
            made->count = 0;
            made->changes.clear();
        });
        return made;
    }();
    return *failures;
}
}  // namespace

std::uint64_t UserDefaults::writeFailureCount() {
    auto& failures = suiteWriteFailures();
    std::lock_guard lock(failures.mutex);
    return failures.count;
}

std::optional<std::string> UserDefaults::firstWriteFailureAfter(std::uint64_t count) {
    auto& failures = suiteWriteFailures();
    std::lock_guard lock(failures.mutex);
    // count is how many failures the caller has already seen; if none came after them there is no
    // text to give.
    if (count >= failures.count) return std::nullopt;
    // The last change at or before failure number `count` is what that failure said.
    auto after = std::upper_bound(failures.changes.begin(), failures.changes.end(), count,
                                  [](std::uint64_t number, const auto& change) { return number < change.first; });
    // changes[0] always carries number 0, so upper_bound never returns begin here. With (0, full)
    // and (3, locked) and count 2, upper_bound stops at (3, locked) and prev gives "full".
    return std::prev(after)->second;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
    // Unlike pathForSuite(), a name that is not plain gives null instead of an exception;
    // NSGlobalDomain is refused too.
    if (!Container::isPlainName(suiteName) || suiteName == "NSGlobalDomain") return nullptr;
    auto path = pathForSuite(suiteName);
    std::lock_guard lock(openSuitesMutex);
    auto& suites = openSuites();
    // operator[] inserts an empty entry for a new path; an expired pointer locks to null, and its
    // entry is then overwritten rather than erased.
    if (auto existing = suites[path].lock()) return existing;
    // Uses new rather than make_shared, since the constructor is private.
    std::shared_ptr<UserDefaults> suite(new UserDefaults(suiteName, path));
    suites[path] = suite;
    return suite;
}

void UserDefaults::rootDidChange() {
    // Objects kept by their users (a key made once per process holds its suite)
    // would otherwise go on reading and writing the file under the old root.
    std::lock_guard lock(openSuitesMutex);
    // A fresh map keyed by each suite's new path; expired entries are not carried over.
    std::map<std::filesystem::path, std::weak_ptr<UserDefaults>> moved;
    for (const auto& [oldPath, weak] : openSuites()) {
        auto suite = weak.lock();
        if (!suite) continue;
        auto path = pathForSuite(suite->suiteName_);
        {
            // The locks are taken in the order openSuitesMutex, then the suite's mutex_. Closing
            // the connection makes the next call open the file at the new path.
            std::lock_guard suiteLock(suite->mutex_);
            suite->closeConnection();
            suite->path_ = path;
        }
        moved[path] = suite;
    }
    openSuites() = std::move(moved);
}

std::filesystem::path UserDefaults::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// The main bundle's identifier names the suite; if suite() refuses that name, the result is null.
std::shared_ptr<UserDefaults> UserDefaults::standard() { return suite(Bundle::main().identifier()); }

UserDefaults::UserDefaults(std::string suiteName, std::filesystem::path path)
    : suiteName_(std::move(suiteName)), path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    closeConnection();
}

// Called with mutex_ held. The statements are finalized before the handle is closed.
void UserDefaults::closeConnection() const {
    if (!db_) return;
    if (ownerPid_ == currentProcessId()) {
        for (auto& statement : statements_) sqlite3_finalize(statement);
        sqlite3_close_v2(db_);
    }
    // A handle inherited through fork() is left alone: closing it could disturb the parent's locks.
    for (auto& statement : statements_) statement = nullptr;
    db_ = nullptr;
}

sqlite3* UserDefaults::connection() const {
    // A handle opened under another process ID, as after fork(), is dropped here and a new one is
    // opened below.
    if (db_ && ownerPid_ != currentProcessId()) closeConnection();
    if (db_) return db_;
    try {
        // A failure to create the folders is only logged; the open that follows then fails and
        // reports its own cause.
        PrivateFiles::createFolders(path_.parent_path());
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "preferences suite " + suiteName_ + ": " + error.what());
    }
    // The value column has no declared type, so each row keeps the storage class it was bound
    // with, which readValue() checks against the tag.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    sqlite3* db = nullptr;
    std::string failure;
    if (SqliteFile::open(path_, &db, SQLITE_OPEN_NOMUTEX, SqliteFile::writerWaitMilliseconds, setup, &failure) !=
        SQLITE_OK) {
        logSuiteError(path_, "preferences suite " + suiteName_ + ": open " + path_.string() + ": " + failure,
                      path_.string() + ": " + failure);
        // Kept so a later write that finds no connection can name this cause. db_ stays null, so
        // the next call tries to open again.
        openFailure_ = path_.string() + ": " + failure;
        return nullptr;
    }
    db_ = db;
    ownerPid_ = currentProcessId();
    return db_;
}

sqlite3_stmt* UserDefaults::statement(int which) const {
    sqlite3* db = connection();
    if (!db) return nullptr;
    // Statements are prepared on first use and cached; PERSISTENT tells SQLite they will be reused
    // many times. A failed prepare stays null and is tried again on the next call.
    if (!statements_[which]) {
        if (sqlite3_prepare_v3(db, kStatementSql[which], -1, SQLITE_PREPARE_PERSISTENT, &statements_[which], nullptr) !=
            SQLITE_OK) {
            logError(suiteName_, "prepare statement", db);
            statements_[which] = nullptr;
        }
    }
    return statements_[which];
}

// Returns the new path only when the file exists and SQLite calls it not a database or corrupt, or
// quick_check does not answer "ok". Busy, I/O and other outcomes leave the file in place and
// return none.
std::optional<std::filesystem::path> UserDefaults::setAsideIfUnreadable() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path_, error)) return std::nullopt;
    // The cached connection is closed first so the file can be checked and renamed; the next read
    // or write reopens it, at a new file if this one was moved.
    closeConnection();
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the check never creates a file.
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, SqliteFile::writerWaitMilliseconds);
        rc = sqlite3_exec(
            db, "PRAGMA quick_check",
            [](void* into, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(into);
                // Only the first row is kept; an intact file answers with a single "ok".
                if (text.empty() && values[0]) text = values[0];
                return 0;
            },
            &verdict, nullptr);
    }
    // sqlite3_open_v2 may hand out a handle even when it fails, so the handle is closed in every
    // case.
    sqlite3_close_v2(db);
    // Extended result codes carry the primary code in their low byte.
    const int primary = rc & 0xff;
    const bool unreadable = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || (rc == SQLITE_OK && verdict != "ok");
    if (!unreadable) return std::nullopt;
    std::filesystem::path aside;
    // Takes the first free number: with suite.damaged-1.sqlite present, the file becomes
    // suite.damaged-2.sqlite.
    for (int number = 1;; ++number) {
        aside = path_.parent_path() / (suiteName_ + ".damaged-" + std::to_string(number) + ".sqlite");
        if (!std::filesystem::exists(aside, error)) break;
    }
    std::filesystem::rename(path_, aside, error);
    if (error) {
        SystemLog::write(LogLevel::error, "preferences suite " + suiteName_ + ": cannot move the unreadable file " +
                                              path_.string() + " aside: " + error.message());
        return std::nullopt;
    }
    // The WAL, shared-memory and journal files follow under the same new name; failures to rename
    // them are not reported.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path file = path_.string() + companion;
        if (std::filesystem::exists(file, error)) std::filesystem::rename(file, aside.string() + companion, error);
    }
    SystemLog::write(LogLevel::warning, "preferences suite " + suiteName_ + ": " + path_.string() +
                                            " could not be read (" + (rc == SQLITE_OK ? verdict : sqlite3_errstr(rc)) +
                                            "); moved aside to " + aside.string() + ", starting afresh");
    return aside;
}

// Gives none for a missing key, an unreadable value, a failed bind or any SQLite failure; all but
// the missing key are logged.
std::optional<PropertyList> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* select = statement(kSelect);
    if (!select) return std::nullopt;
    Reset reset{select};
    if (int rc = bindKey(select, key); rc != SQLITE_OK) {
        logBindError(suiteName_, "read " + key, rc);
        return std::nullopt;
    }
    int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        std::string problem;
        // The problem from readValue() goes only into the warning; the caller sees the same none
        // as for a missing key.
        auto value = readValue(select, 0, problem);
        if (!value)
            SystemLog::write(LogLevel::warning,
                             "preferences suite " + suiteName_ + ": unreadable value for " + key + ": " + problem);
        return value;
    }
    // SQLITE_DONE means the key has no row; any other code is an error and is logged.
    if (rc != SQLITE_DONE) logError(suiteName_, "read " + key, db_);
    return std::nullopt;
}

// Reads only rows tagged as data and copies their bytes out, without logging; any other tag or
// failure gives none.
std::optional<Data> UserDefaults::rawData(const std::string& key) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* select = statement(kSelect);
    if (!select) return std::nullopt;
    Reset reset{select};
    if (bindKey(select, key) != SQLITE_OK) return std::nullopt;
    if (sqlite3_step(select) != SQLITE_ROW || sqlite3_column_int(select, 0) != kData) return std::nullopt;
    std::string_view bytes = columnBytes(select, 1);
    auto first = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return Data(first, first + bytes.size());
}

// Hands read a view into SQLite's own buffer and so avoids a copy. The view is valid only during
// the call, since Reset resets the statement on return, and read runs with mutex_ held.
bool UserDefaults::readRawData(const std::string& key, const std::function<void(std::string_view)>& read) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* select = statement(kSelect);
    if (!select) return false;
    Reset reset{select};
    if (bindKey(select, key) != SQLITE_OK) return false;
    if (sqlite3_step(select) != SQLITE_ROW || sqlite3_column_int(select, 0) != kData) return false;
    read(columnBytes(select, 1));
    return true;
}

bool UserDefaults::set(const std::string& key, const PropertyList& value) {
    // The key is checked before the statement is touched; the failure is still recorded under
    // mutex_, as noteWriteFailureLocked() requires.
    if (!isValidUtf8(key)) {
        SystemLog::write(LogLevel::error, "preferences suite " + suiteName_ + ": key is not valid UTF-8, not written");
        std::lock_guard lock(mutex_);
        noteWriteFailureLocked("the key is not valid UTF-8");
        return false;
    }
    // Declared before the lock and reset, so it is destroyed after them: the bindings that point
    // into it are cleared first.
    std::string holder;
    std::lock_guard lock(mutex_);
    sqlite3_stmt* upsert = statement(kUpsert);
    // No statement means no connection, or a failed prepare; writeFailedLocked() then reports the
    // stored open failure.
    if (!upsert) return writeFailedLocked("write " + key, nullptr);
    Reset reset{upsert};
    int rc = bindKey(upsert, key);
    if (rc == SQLITE_OK) {
        try {
            // bindValue() throws for values that must never be stored; these count as write
            // failures like any other.
            rc = bindValue(upsert, value, holder);
        } catch (const std::exception& error) {
            SystemLog::write(LogLevel::error,
                             "preferences suite " + suiteName_ + ": write " + key + ": " + error.what());
            noteWriteFailureLocked(std::string("write ") + key + ": " + error.what());
            return false;
        }
    }
    // A value SQLite refuses (too big, text not UTF-8) is never written as something else.
    if (rc != SQLITE_OK) {
        logBindError(suiteName_, "write " + key, rc);
        noteWriteFailureLocked("write " + key + ": " + sqlite3_errstr(rc));
        return false;
    }
    // A step that does not finish reports SQLite's message for the connection.
    if (sqlite3_step(upsert) != SQLITE_DONE) return writeFailedLocked("write " + key, db_);
    return true;
}

bool UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* remove = statement(kDelete);
    if (!remove) return writeFailedLocked("remove " + key, nullptr);
    Reset reset{remove};
    if (int rc = bindKey(remove, key); rc != SQLITE_OK) {
        logBindError(suiteName_, "remove " + key, rc);
        noteWriteFailureLocked("remove " + key + ": " + sqlite3_errstr(rc));
        return false;
    }
    // Removing a key that has no row still succeeds: DELETE finishes without touching a row.
    if (sqlite3_step(remove) != SQLITE_DONE) return writeFailedLocked("remove " + key, db_);
    return true;
}

bool UserDefaults::removeAllObjects() {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* remove = statement(kDeleteAll);
    if (!remove) return writeFailedLocked("remove every key", nullptr);
    Reset reset{remove};
    if (sqlite3_step(remove) != SQLITE_DONE) return writeFailedLocked("remove every key", db_);
    return true;
}

// cause names the file in both branches, so noteWriteFailureLocked() is told not to add the path
// again. The SQLite error is logged here only with a connection, since connection() has already
// logged an open failure.
bool UserDefaults::writeFailedLocked(const std::string& what, sqlite3* db) {
    // Without a connection the file could not be opened (its own failure was logged).
    std::string cause = db ? path_.string() + ": " + sqlite3_errmsg(db) : openFailure_;
    // Covers a missing statement when no open failure was recorded, such as a failed prepare on an
    // open connection.
    if (cause.empty()) cause = path_.string() + ": cannot be opened";
    if (db) logSuiteError(path_, "preferences suite " + suiteName_ + ": " + what + ": " + sqlite3_errmsg(db), cause);
    noteWriteFailureLocked(std::move(cause), true);
    return false;
}

// Needs mutex_ held and takes the process-wide lock inside it, so the order is mutex_, then
// failures.mutex. lastWriteFailure_ keeps the text as given, while the process-wide record always
// starts with the path.
void UserDefaults::noteWriteFailureLocked(std::string failure, bool namesFile) {
    std::string inProcess = namesFile ? failure : path_.string() + ": " + failure;
    lastWriteFailure_ = std::move(failure);
    auto& failures = suiteWriteFailures();
    std::lock_guard lock(failures.mutex);
    // Three "full" failures followed by one "locked" leave the changes (0, full) and (3, locked),
    // with count 4.
    if (failures.changes.empty() || failures.changes.back().second != inProcess)
        failures.changes.emplace_back(failures.count, std::move(inProcess));
    ++failures.count;
}

std::string UserDefaults::lastWriteFailure() const {
    std::lock_guard lock(mutex_);
    return lastWriteFailure_;
}

// Lists every row in key order. Rows it cannot read keep their tag, problem and raw bytes instead
// of a value. A step error partway through discards what was read and gives none.
std::optional<std::vector<UserDefaults::StoredValue>> UserDefaults::storedValues() const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* all = statement(kSelectAll);
    if (!all) return std::nullopt;
    Reset reset{all};
    std::vector<StoredValue> result;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        if (sqlite3_column_type(all, 0) == SQLITE_NULL) {
            SystemLog::write(LogLevel::warning, "preferences suite " + suiteName_ + ": skipped a row without a key");
            continue;
        }
        StoredValue stored;
        // Key bytes are copied as stored and need not be UTF-8, which is why
        // dictionaryRepresentation() escapes them for the log.
        stored.key = std::string(columnBytes(all, 0));
        stored.typeTag = sqlite3_column_int(all, 1);
        stored.value = readValue(all, 1, stored.problem);
        if (!stored.value) {
            // Text, blob and NULL columns give their bytes unchanged; a number is rendered as text
            // by SQLite.
            if (sqlite3_column_type(all, 2) == SQLITE_BLOB || sqlite3_column_type(all, 2) == SQLITE_TEXT ||
                sqlite3_column_type(all, 2) == SQLITE_NULL)
                stored.bytes = std::string(columnBytes(all, 2));
            else
                stored.bytes = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
        }
        result.push_back(std::move(stored));
    }
    if (rc != SQLITE_DONE) {
        logError(suiteName_, "list keys", db_);
        return std::nullopt;
    }
    return result;
}

std::map<std::string, PropertyList> UserDefaults::dictionaryRepresentation() const {
    std::map<std::string, PropertyList> result;
    auto stored = storedValues();
    // A failed listing gives an empty map, the same as an empty suite.
    if (!stored) return result;
    for (auto& entry : *stored) {
        // Unreadable rows are left out of the map and logged.
        if (entry.value) {
            result[entry.key] = std::move(*entry.value);
        } else {
            SystemLog::write(LogLevel::warning, "preferences suite " + suiteName_ + ": unreadable value for " +
                                                    escapedBytes(entry.key) + ": " + entry.problem);
        }
    }
    return result;
}

void UserDefaults::setLengthLimitForTesting(int bytes) {
    std::lock_guard lock(mutex_);
    // Opens the connection if needed. The limit holds only for this connection; one reopened after
    // fork() or a change of root starts without it. SQLITE_LIMIT_LENGTH caps the size of any one
    // value, so a larger value fails its bind.
    if (sqlite3* db = connection()) sqlite3_limit(db, SQLITE_LIMIT_LENGTH, bytes);
}

}  // namespace platform
