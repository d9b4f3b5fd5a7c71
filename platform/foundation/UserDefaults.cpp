#include "platform/foundation/UserDefaults.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/SqliteFile.hpp"

namespace platform {
namespace {

// Stored type tags; nested values keep their own tags inside the serialized text.
enum StoredType : int { kNull = 0, kBool, kInteger, kReal, kString, kDate, kData, kArray, kDictionary };

enum Statement { kSelect = 0, kUpsert, kDelete, kSelectAll };
const char* kStatementSql[] = {
    "SELECT type, value FROM preferences WHERE key = ?1",
    "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "DELETE FROM preferences WHERE key = ?1",
    "SELECT key, type, value FROM preferences ORDER BY key",
};

void logError(const std::string& suite, const std::string& what, sqlite3* db) {
    SystemLog::write(LogLevel::error, "preferences suite " + suite + ": " + what + ": " +
                                          (db ? sqlite3_errmsg(db) : "cannot open"));
}

std::optional<PropertyList> readValue(sqlite3_stmt* statement, int typeColumn) {
    int type = sqlite3_column_int(statement, typeColumn);
    int valueColumn = typeColumn + 1;
    switch (type) {
        case kNull: return PropertyList();
        case kBool: return PropertyList(sqlite3_column_int64(statement, valueColumn) != 0);
        case kInteger: return PropertyList(static_cast<long long>(sqlite3_column_int64(statement, valueColumn)));
        case kReal: return PropertyList(sqlite3_column_double(statement, valueColumn));
        case kString: {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, valueColumn));
            int size = sqlite3_column_bytes(statement, valueColumn);
            return PropertyList(std::string(text ? text : "", static_cast<size_t>(size)));
        }
        case kDate: return PropertyList(Date(sqlite3_column_double(statement, valueColumn)));
        case kData: {
            auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, valueColumn));
            int size = sqlite3_column_bytes(statement, valueColumn);
            return PropertyList(Data(bytes, bytes + size));
        }
        case kArray:
        case kDictionary: {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, valueColumn));
            int size = sqlite3_column_bytes(statement, valueColumn);
            try {
                return PropertyList::deserialize(std::string_view(text ? text : "", static_cast<size_t>(size)));
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
        default: return std::nullopt;
    }
}

// Binds type and value as parameters 2 and 3.
void bindValue(sqlite3_stmt* statement, const PropertyList& value) {
    using T = PropertyList::Type;
    switch (value.type()) {
        case T::null:
            sqlite3_bind_int(statement, 2, kNull);
            sqlite3_bind_null(statement, 3);
            break;
        case T::boolean:
            sqlite3_bind_int(statement, 2, kBool);
            sqlite3_bind_int64(statement, 3, *value.boolValue() ? 1 : 0);
            break;
        case T::integer:
            sqlite3_bind_int(statement, 2, kInteger);
            sqlite3_bind_int64(statement, 3, *value.integerValue());
            break;
        case T::real:
            sqlite3_bind_int(statement, 2, kReal);
            sqlite3_bind_double(statement, 3, *value.realValue());
            break;
        case T::string: {
            const std::string& text = *value.stringValue();
            sqlite3_bind_int(statement, 2, kString);
            sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case T::date:
            sqlite3_bind_int(statement, 2, kDate);
            sqlite3_bind_double(statement, 3, value.dateValue()->timeIntervalSinceReferenceDate());
            break;
        case T::data: {
            const Data& data = *value.dataValue();
            sqlite3_bind_int(statement, 2, kData);
            sqlite3_bind_blob(statement, 3, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
            break;
        }
        case T::array:
        case T::dictionary: {
            std::string text = value.serialize();
            sqlite3_bind_int(statement, 2, value.type() == T::array ? kArray : kDictionary);
            sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

struct Reset {
    sqlite3_stmt* statement;
    ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

std::filesystem::path UserDefaults::pathForSuite(const std::string& suiteName) {
    if (!Container::isPlainName(suiteName)) throw std::invalid_argument("invalid suite name: " + suiteName);
    return Container::root() / suiteName / "Library" / "Preferences" / (suiteName + ".sqlite");
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
    if (!Container::isPlainName(suiteName) || suiteName == "NSGlobalDomain") return nullptr;
    static std::mutex registryMutex;
    static std::map<std::filesystem::path, std::weak_ptr<UserDefaults>> registry;
    auto path = pathForSuite(suiteName);
    std::lock_guard lock(registryMutex);
    if (auto existing = registry[path].lock()) return existing;
    std::shared_ptr<UserDefaults> suite(new UserDefaults(suiteName, path));
    registry[path] = suite;
    return suite;
}

std::shared_ptr<UserDefaults> UserDefaults::standard() { return suite(Bundle::main().identifier()); }

UserDefaults::UserDefaults(std::string suiteName, std::filesystem::path path)
    : suiteName_(std::move(suiteName)), path_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    closeConnection();
}

void UserDefaults::closeConnection() const {
    if (!db_) return;
    if (ownerPid_ == static_cast<long>(getpid())) {
        for (auto& statement : statements_) sqlite3_finalize(statement);
        sqlite3_close_v2(db_);
    }
    // A handle inherited through fork() is left alone: closing it could disturb the parent's locks.
    for (auto& statement : statements_) statement = nullptr;
    db_ = nullptr;
}

sqlite3* UserDefaults::connection() const {
    if (db_ && ownerPid_ != static_cast<long>(getpid())) closeConnection();
    if (db_) return db_;
    try {
        PrivateFiles::createFolders(path_.parent_path());
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, "preferences suite " + suiteName_ + ": " + error.what());
    }
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    sqlite3* db = nullptr;
    std::string failure;
    if (SqliteFile::open(path_, &db, SQLITE_OPEN_NOMUTEX, 10000, setup, &failure) != SQLITE_OK) {
        SystemLog::write(LogLevel::error,
                         "preferences suite " + suiteName_ + ": open " + path_.string() + ": " + failure);
        return nullptr;
    }
    db_ = db;
    ownerPid_ = static_cast<long>(getpid());
    return db_;
}

sqlite3_stmt* UserDefaults::statement(int which) const {
    sqlite3* db = connection();
    if (!db) return nullptr;
    if (!statements_[which]) {
        if (sqlite3_prepare_v3(db, kStatementSql[which], -1, SQLITE_PREPARE_PERSISTENT, &statements_[which], nullptr) !=
            SQLITE_OK) {
            logError(suiteName_, "prepare statement", db);
            statements_[which] = nullptr;
        }
    }
    return statements_[which];
}

std::optional<PropertyList> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* select = statement(kSelect);
    if (!select) return std::nullopt;
    Reset reset{select};
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        auto value = readValue(select, 0);
        if (!value) SystemLog::write(LogLevel::warning, "preferences suite " + suiteName_ + ": unreadable value for " + key);
        return value;
    }
    if (rc != SQLITE_DONE) logError(suiteName_, "read " + key, db_);
    return std::nullopt;
}

std::optional<Data> UserDefaults::rawData(const std::string& key) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* select = statement(kSelect);
    if (!select) return std::nullopt;
    Reset reset{select};
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(select) != SQLITE_ROW || sqlite3_column_int(select, 0) != kData) return std::nullopt;
    auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 1));
    return Data(bytes, bytes + sqlite3_column_bytes(select, 1));
}

bool UserDefaults::set(const std::string& key, const PropertyList& value) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* upsert = statement(kUpsert);
    if (!upsert) return false;
    Reset reset{upsert};
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bindValue(upsert, value);
    if (sqlite3_step(upsert) != SQLITE_DONE) {
        logError(suiteName_, "write " + key, db_);
        return false;
    }
    return true;
}

bool UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* remove = statement(kDelete);
    if (!remove) return false;
    Reset reset{remove};
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(remove) != SQLITE_DONE) {
        logError(suiteName_, "remove " + key, db_);
        return false;
    }
    return true;
}

std::map<std::string, PropertyList> UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, PropertyList> result;
    sqlite3_stmt* all = statement(kSelectAll);
    if (!all) return result;
    Reset reset{all};
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (auto value = readValue(all, 1)) result[key] = *value;
    }
    if (rc != SQLITE_DONE) logError(suiteName_, "list keys", db_);
    return result;
}

}  // namespace platform
