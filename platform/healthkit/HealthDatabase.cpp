#include "platform/healthkit/HealthDatabase.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/SqliteFile.hpp"
#include "platform/healthkit/HealthError.hpp"

namespace platform {
namespace {

constexpr const char* openingSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS samples("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE,"
    " type TEXT NOT NULL,"
    " start_date REAL NOT NULL,"
    " end_date REAL NOT NULL,"
    " value INTEGER,"  // category value
    " state TEXT,"     // state of mind, JSON
    " metadata TEXT,"  // property-list dictionary, serialised
    " source_name TEXT NOT NULL,"
    " source_bundle TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS samples_by_type ON samples(type, start_date);"
    // The text values of the metadata, for predicates on a key.
    "CREATE TABLE IF NOT EXISTS metadata_text("
    " sample INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS metadata_text_by_key ON metadata_text(key, value);"
    "CREATE INDEX IF NOT EXISTS metadata_text_by_sample ON metadata_text(sample);"
    "CREATE TABLE IF NOT EXISTS authorization("
    " bundle TEXT NOT NULL, type TEXT NOT NULL, status INTEGER NOT NULL, PRIMARY KEY(bundle, type));"
    "CREATE TABLE IF NOT EXISTS changes(type TEXT PRIMARY KEY, counter INTEGER NOT NULL);";

constexpr const char* sampleColumns =
    "s.uuid, s.type, s.start_date, s.end_date, s.value, s.state, s.metadata, s.source_name, s.source_bundle";

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw HealthError(HealthError::Code::databaseInaccessible, what + ": " + (db ? sqlite3_errmsg(db) : "no store"));
}

using Binding = std::variant<double, std::int64_t, std::string>;

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    void bind(const std::vector<Binding>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
    }
    void bind(int index, const Binding& value) {
        int rc = std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>) {
                    return sqlite3_bind_double(statement_, index, v);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    return sqlite3_bind_int64(statement_, index, v);
                } else {
                    return sqlite3_bind_text(statement_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                }
            },
            value);
        if (rc != SQLITE_OK) fail(db_, "bind");
    }
    void bindNull(int index) {
        if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, "bind");
    }
    // True while a row is ready; false once done.
    bool step() {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(db_, "step");
        return false;
    }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

std::string columnText(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

// A write transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "begin");
    }
    ~Transaction() {
        if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_, "commit");
        committed_ = true;
    }

private:
    sqlite3* db_;
    bool committed_ = false;
};

std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
    return text;
}

// Appends " AND <condition>" for each condition, with its values to bind in order.
void appendConditions(const HealthPredicate& predicate, const std::optional<std::string>& onlyBundle, std::string& sql,
                      std::vector<Binding>& bindings) {
    for (const auto& condition : predicate.conditions()) {
        if (const auto* bounds = std::get_if<HealthPredicate::TimeBounds>(&condition)) {
            if (bounds->start) {
                sql += " AND s.end_date >= ?";
                bindings.emplace_back(bounds->start->timeIntervalSinceReferenceDate());
            }
            if (bounds->end) {
                sql += " AND s.start_date <= ?";
                bindings.emplace_back(bounds->end->timeIntervalSinceReferenceDate());
            }
        } else if (const auto* metadata = std::get_if<HealthPredicate::MetadataValues>(&condition)) {
            if (metadata->allowedValues.empty()) {
                sql += " AND 0";
                continue;
            }
            sql += " AND s.sequence IN (SELECT sample FROM metadata_text WHERE key = ? AND value IN (" +
                   placeholders(metadata->allowedValues.size()) + "))";
            bindings.emplace_back(metadata->key);
            for (const auto& value : metadata->allowedValues) bindings.emplace_back(value);
        } else if (const auto* sources = std::get_if<HealthPredicate::Sources>(&condition)) {
            if (sources->sources.empty()) {
                sql += " AND 0";
                continue;
            }
            sql += " AND (";
            for (std::size_t i = 0; i < sources->sources.size(); ++i) {
                sql += i == 0 ? "" : " OR ";
                sql += "(s.source_name = ? AND s.source_bundle = ?)";
                bindings.emplace_back(sources->sources[i].name);
                bindings.emplace_back(sources->sources[i].bundleIdentifier);
            }
            sql += ")";
        } else if (const auto* identifiers = std::get_if<HealthPredicate::Identifiers>(&condition)) {
            if (identifiers->uuids.empty()) {
                sql += " AND 0";
                continue;
            }
            sql += " AND s.uuid IN (" + placeholders(identifiers->uuids.size()) + ")";
            for (const auto& uuid : identifiers->uuids) bindings.emplace_back(uuid.uuidString());
        }
    }
    if (onlyBundle) {
        sql += " AND s.source_bundle = ?";
        bindings.emplace_back(*onlyBundle);
    }
}

std::string encodeState(const StateOfMind& state) {
    nlohmann::json labels = nlohmann::json::array();
    for (auto label : state.labels) labels.push_back(static_cast<int>(label));
    nlohmann::json associations = nlohmann::json::array();
    for (auto association : state.associations) associations.push_back(static_cast<int>(association));
    return nlohmann::json{{"kind", static_cast<int>(state.kind)},
                          {"valence", state.valence},
                          {"labels", labels},
                          {"associations", associations}}
        .dump();
}

StateOfMind decodeState(const std::string& text) {
    auto json = readJsonText(text);
    StateOfMind state;
    state.kind = static_cast<StateOfMind::Kind>(json.at("kind").get<int>());
    state.valence = json.at("valence").get<double>();
    for (int label : json.at("labels")) state.labels.push_back(static_cast<StateOfMind::Label>(label));
    for (int association : json.at("associations")) {
        state.associations.push_back(static_cast<StateOfMind::Association>(association));
    }
    return state;
}

}  // namespace

std::filesystem::path HealthDatabase::path() {
    return Container::system("HealthKit") / "health.sqlite";
}

HealthDatabase& HealthDatabase::shared() {
    // Never destroyed: callbacks of background threads may still reach it at exit.
    static auto* database = new HealthDatabase();
    return *database;
}

sqlite3* HealthDatabase::connection() {
    auto wanted = path();
    bool inherited = db_ && ownerPid_ != static_cast<long>(getpid());
    if (db_ && !inherited && openedPath_ == wanted) return db_;
    // A handle inherited through fork() is only forgotten: closing it could release
    // locks the parent still holds.
    if (db_ && !inherited) sqlite3_close_v2(db_);
    db_ = nullptr;

    sqlite3* db = nullptr;
    std::string message;
    if (SqliteFile::open(wanted, &db, SQLITE_OPEN_NOMUTEX, SqliteFile::writerWaitMilliseconds, openingSql, &message) !=
        SQLITE_OK)
        throw HealthError(HealthError::Code::databaseInaccessible, "open " + wanted.string() + ": " + message);
    db_ = db;
    ownerPid_ = static_cast<long>(getpid());
    openedPath_ = wanted;
    return db_;
}

HealthAuthorizationStatus HealthDatabase::authorization(const std::string& bundleIdentifier,
                                                        const HealthSampleType& type) {
    std::lock_guard lock(mutex_);
    Statement select(connection(), "SELECT status FROM authorization WHERE bundle = ? AND type = ?");
    select.bind({bundleIdentifier, type.identifier()});
    if (!select.step()) return HealthAuthorizationStatus::notDetermined;
    switch (sqlite3_column_int(select.get(), 0)) {
        case static_cast<int>(HealthAuthorizationStatus::sharingDenied):
            return HealthAuthorizationStatus::sharingDenied;
        case static_cast<int>(HealthAuthorizationStatus::sharingAuthorized):
            return HealthAuthorizationStatus::sharingAuthorized;
        default:
            return HealthAuthorizationStatus::notDetermined;
    }
}

void HealthDatabase::setAuthorization(const std::string& bundleIdentifier, const HealthSampleType& type,
                                      HealthAuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    Statement upsert(connection(),
                     "INSERT INTO authorization(bundle, type, status) VALUES(?, ?, ?)"
                     " ON CONFLICT(bundle, type) DO UPDATE SET status = excluded.status");
    upsert.bind({bundleIdentifier, type.identifier(), std::int64_t{static_cast<int>(status)}});
    upsert.step();
}

void HealthDatabase::bumpChangeCount(const HealthSampleType& type) {
    Statement bump(db_,
                   "INSERT INTO changes(type, counter) VALUES(?, 1)"
                   " ON CONFLICT(type) DO UPDATE SET counter = counter + 1");
    bump.bind({type.identifier()});
    bump.step();
}

void HealthDatabase::insert(const std::vector<HealthSample>& samples, const HealthSource& source) {
    if (samples.empty()) return;
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement exists(db, "SELECT 1 FROM samples WHERE uuid = ?");
    Statement add(
        db,
        "INSERT INTO samples(uuid, type, start_date, end_date, value, state, metadata, source_name, source_bundle)"
        " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement addText(db, "INSERT INTO metadata_text(sample, key, value) VALUES(?, ?, ?)");
    std::set<HealthSampleType> changed;
    for (const auto& sample : samples) {
        exists.bind({sample.uuid().uuidString()});
        bool stored = exists.step();
        exists.reset();
        if (stored) {
            throw HealthError(HealthError::Code::invalidArgument,
                              "sample " + sample.uuid().uuidString() + " is saved already");
        }
        add.bind({sample.uuid().uuidString(), sample.sampleType().identifier(),
                  sample.startDate().timeIntervalSinceReferenceDate(),
                  sample.endDate().timeIntervalSinceReferenceDate()});
        if (sample.categoryValue()) {
            add.bind(5, std::int64_t{*sample.categoryValue()});
        } else {
            add.bindNull(5);
        }
        if (sample.stateOfMindValue()) {
            add.bind(6, encodeState(*sample.stateOfMindValue()));
        } else {
            add.bindNull(6);
        }
        if (sample.metadata()) {
            add.bind(7, PropertyList(*sample.metadata()).serialize());
        } else {
            add.bindNull(7);
        }
        add.bind(8, source.name);
        add.bind(9, source.bundleIdentifier);
        add.step();
        add.reset();
        std::int64_t sequence = sqlite3_last_insert_rowid(db);
        if (sample.metadata()) {
            for (const auto& [key, value] : *sample.metadata()) {
                if (const std::string* text = value.stringValue()) {
                    addText.bind({sequence, key, *text});
                    addText.step();
                    addText.reset();
                }
            }
        }
        changed.insert(sample.sampleType());
    }
    for (const auto& type : changed) bumpChangeCount(type);
    transaction.commit();
}

std::size_t HealthDatabase::remove(const std::vector<UUID>& uuids, const std::string& owner) {
    std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    Transaction transaction(db);
    Statement find(db, "SELECT sequence, type, source_bundle FROM samples WHERE uuid = ?");
    Statement removeSample(db, "DELETE FROM samples WHERE sequence = ?");
    Statement removeTexts(db, "DELETE FROM metadata_text WHERE sample = ?");
    std::set<HealthSampleType> changed;
    std::size_t removed = 0;
    for (const auto& uuid : uuids) {
        find.bind({uuid.uuidString()});
        if (!find.step()) {
            find.reset();
            continue;
        }
        std::int64_t sequence = sqlite3_column_int64(find.get(), 0);
        auto type = HealthSampleType::withIdentifier(columnText(find.get(), 1));
        std::string bundle = columnText(find.get(), 2);
        find.reset();
        if (bundle != owner) {
            throw HealthError(HealthError::Code::notPermitted,
                              "sample " + uuid.uuidString() + " was written by " + bundle);
        }
        for (Statement* statement : {&removeSample, &removeTexts}) {
            statement->bind({sequence});
            statement->step();
            statement->reset();
        }
        if (type) changed.insert(*type);
        ++removed;
    }
    for (const auto& type : changed) bumpChangeCount(type);
    transaction.commit();
    return removed;
}

std::vector<HealthSample> HealthDatabase::select(const HealthSampleType& type, const HealthPredicate& predicate,
                                                 const std::optional<std::string>& onlyBundle,
                                                 const std::vector<HealthSortDescriptor>& sort, std::size_t limit) {
    std::string sql = std::string("SELECT ") + sampleColumns + " FROM samples s WHERE s.type = ?";
    std::vector<Binding> bindings{type.identifier()};
    appendConditions(predicate, onlyBundle, sql, bindings);
    sql += " ORDER BY ";
    for (const auto& descriptor : sort) {
        sql += descriptor.key == HealthSortDescriptor::Key::startDate ? "s.start_date" : "s.end_date";
        sql += descriptor.ascending ? " ASC, " : " DESC, ";
    }
    sql += "s.sequence ASC LIMIT ?";
    bindings.emplace_back(limit == HealthSampleQuery::noLimit ? std::int64_t{-1} : static_cast<std::int64_t>(limit));

    std::lock_guard lock(mutex_);
    Statement select(connection(), sql);
    select.bind(bindings);
    std::vector<HealthSample> samples;
    while (select.step()) {
        sqlite3_stmt* row = select.get();
        auto uuid = UUID::fromString(columnText(row, 0));
        if (!uuid) {
            SystemLog::write(LogLevel::warning, "HealthKit: skipped a stored sample without a readable identifier");
            continue;
        }
        std::optional<int> value;
        if (sqlite3_column_type(row, 4) != SQLITE_NULL) value = sqlite3_column_int(row, 4);
        std::optional<StateOfMind> state;
        std::optional<PlistDictionary> metadata;
        try {
            if (sqlite3_column_type(row, 5) != SQLITE_NULL) state = decodeState(columnText(row, 5));
            if (sqlite3_column_type(row, 6) != SQLITE_NULL) {
                PropertyList stored = PropertyList::deserialize(columnText(row, 6));
                if (const auto* dictionary = stored.dictionaryValue()) metadata = *dictionary;
            }
        } catch (const std::exception& error) {
            SystemLog::write(LogLevel::warning,
                             "HealthKit: skipped unreadable sample " + uuid->uuidString() + ": " + error.what());
            continue;
        }
        samples.push_back(HealthSample(*uuid, type, Date(sqlite3_column_double(row, 2)),
                                       Date(sqlite3_column_double(row, 3)), std::move(metadata),
                                       HealthSource{columnText(row, 7), columnText(row, 8)}, value, std::move(state)));
    }
    return samples;
}

std::vector<HealthSource> HealthDatabase::sources(const HealthSampleType& type, const HealthPredicate& predicate,
                                                  const std::optional<std::string>& onlyBundle) {
    std::string sql = "SELECT s.source_name, s.source_bundle FROM samples s WHERE s.type = ?";
    std::vector<Binding> bindings{type.identifier()};
    appendConditions(predicate, onlyBundle, sql, bindings);
    sql += " GROUP BY s.source_name, s.source_bundle ORDER BY MIN(s.sequence)";

    std::lock_guard lock(mutex_);
    Statement select(connection(), sql);
    select.bind(bindings);
    std::vector<HealthSource> sources;
    while (select.step()) sources.push_back({columnText(select.get(), 0), columnText(select.get(), 1)});
    return sources;
}

std::int64_t HealthDatabase::changeCount(const HealthSampleType& type) {
    std::lock_guard lock(mutex_);
    Statement select(connection(), "SELECT counter FROM changes WHERE type = ?");
    select.bind({type.identifier()});
    return select.step() ? sqlite3_column_int64(select.get(), 0) : 0;
}

}  // namespace platform
