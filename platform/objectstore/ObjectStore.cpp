/*
 * Opens per-thread, per-process handles on an SQLite file that holds one table per configured
 * class, and reads, writes and removes objects through them. open() resolves the configuration and
 * reuses this thread's handle when file and class layouts match. Otherwise it makes a new handle
 * with a coordinator shared by every handle on that path in the process, then connects and
 * prepares the file. Writes run between beginWrite and commitWrite (or inside write). Meanwhile an
 * update hook records the touched rows, and commitWrite uses them to compute each observer's new
 * rows before COMMIT and delivers the notices after it. Every public call first checks that it
 * runs on the owning thread and process.
 */
#include "platform/objectstore/ObjectStore.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/InterruptionPoint.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessId.hpp"
#include "platform/foundation/SqliteFile.hpp"
#include "platform/objectstore/PredicateCompiler.hpp"
#include "platform/objectstore/SqliteSupport.hpp"
#include "platform/objectstore/StoreCoordinator.hpp"

namespace platform {

using namespace objectstore;

namespace {

using Kind = ObjectUsageError::Kind;

// Each thread's open handles, so that opening a file again on one thread gives the
// same one. One process-wide table rather than a thread_local list: a thread_local
// with a destructor costs the C library a record of its own, and a thread that ends
// while the process exits may not have freed it (nor the list's buffer) when the
// leak check runs. Here nothing belongs to the thread but a plain number, and the
// table, never destroyed, is reached from a global. Threads are told apart by that
// number, not by their id, which a later thread may take over.
struct OpenHandles {
    // Guards byThread for every thread; held only while the table is read or changed, never while
    // a handle is locked or released.
    std::mutex mutex;
    // Weak pointers, so the table never keeps a handle alive; the key is the number from
    // threadNumber().
    std::unordered_map<std::uint64_t, std::vector<std::weak_ptr<ObjectStore>>> byThread;
};

OpenHandles& openHandles() {
    // Never destroyed: threads may still open stores while the process exits.
    static auto* handles = new OpenHandles;
    return *handles;
}

// Zero means "not yet numbered", so numbering starts at 1; relaxed order is enough because
// fetch_add alone makes each number unique.
std::uint64_t threadNumber() {
    static std::atomic<std::uint64_t> next{1};
    thread_local std::uint64_t number = 0;
    if (number == 0) number = next.fetch_add(1, std::memory_order_relaxed);
    return number;
}

// This thread's handles still open; the table forgets every thread's ended ones
// (those of ended threads go as their last user lets them go).
std::vector<std::weak_ptr<ObjectStore>> thisThreadsHandles() {
    auto& handles = openHandles();
    std::lock_guard lock(handles.mutex);
    // Sweeps the lists of all threads, not only this one, so entries of ended threads are dropped
    // once their handles expire and the table does not grow with them.
    for (auto entry = handles.byThread.begin(); entry != handles.byThread.end();) {
        std::erase_if(entry->second, [](const std::weak_ptr<ObjectStore>& weak) { return weak.expired(); });
        entry = entry->second.empty() ? handles.byThread.erase(entry) : std::next(entry);
    }
    auto own = handles.byThread.find(threadNumber());
    // Returns a copy so that the caller can lock the handles after the table's mutex is released.
    return own == handles.byThread.end() ? std::vector<std::weak_ptr<ObjectStore>>{} : own->second;
}

void rememberOnThisThread(const std::shared_ptr<ObjectStore>& store) {
    auto& handles = openHandles();
    std::lock_guard lock(handles.mutex);
    // operator[] creates the list the first time a thread remembers a handle.
    handles.byThread[threadNumber()].push_back(store);
}

// Fills in defaults and rejects a bad class list, before open() compares the result with existing
// handles.
ObjectStoreConfiguration resolved(const ObjectStoreConfiguration& configuration) {
    ObjectStoreConfiguration copy = configuration;
    if (copy.objectClasses.empty()) copy.objectClasses = ObjectSchema::registeredClasses();
    if (copy.fileURL.empty()) copy.fileURL = Container::root() / ObjectStoreConfiguration::defaultFileName;
    // Making the path absolute and normal lets two spellings of one file, such as "data/../store"
    // and "store", match the same handle and coordinator key.
    copy.fileURL = std::filesystem::absolute(copy.fileURL).lexically_normal();
    // Each class is compared with every earlier one, so a name configured twice throws however far
    // apart the two entries are, and a null entry throws before it is dereferenced.
    for (std::size_t index = 0; index < copy.objectClasses.size(); ++index) {
        if (!copy.objectClasses[index]) throw ObjectUsageError(Kind::invalidSchema, "a configured class is missing");
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            if (copy.objectClasses[earlier]->className() == copy.objectClasses[index]->className())
                throw ObjectUsageError(Kind::invalidSchema,
                                       "class configured twice: " + copy.objectClasses[index]->className());
        }
    }
    return copy;
}

// Classes are compared pairwise in order, so [A, B] and [B, A] count as different configurations
// even with equal schemas.
bool sameClasses(const ObjectStoreConfiguration& a, const ObjectStoreConfiguration& b) {
    if (a.schemaVersion != b.schemaVersion || a.objectClasses.size() != b.objectClasses.size()) return false;
    for (std::size_t index = 0; index < a.objectClasses.size(); ++index) {
        // The pointer comparison skips the layout check when both configurations share one schema
        // object.
        if (a.objectClasses[index] != b.objectClasses[index] &&
            !a.objectClasses[index]->hasSameLayout(*b.objectClasses[index]))
            return false;
    }
    return true;
}

}  // namespace

// Opening ----------------------------------------------------------------------

std::shared_ptr<ObjectStore> ObjectStore::open() {
    return open(ObjectStoreConfiguration::defaultConfiguration());
}

std::shared_ptr<ObjectStore> ObjectStore::open(const ObjectStoreConfiguration& configuration) {
    ObjectStoreConfiguration wanted = resolved(configuration);
    // Handles are locked outside the table's lock: the last reference to one may end
    // here, and its end takes other locks.
    for (const auto& weak : thisThreadsHandles()) {
        // A handle may have expired since the copy was taken, so a failed lock is just skipped.
        auto handle = weak.lock();
        // A handle made before fork() is never given to the child, which gets its own connection
        // instead.
        if (handle && handle->ownerProcess_ == currentProcessId() &&
            handle->configuration_.fileURL == wanted.fileURL && sameClasses(handle->configuration_, wanted))
            return handle;
    }
    // Keyed by process too: a child after fork() shares none of its parent's state.
    auto coordinator = Coordinator::forPath(std::to_string(currentProcessId()) + ":" + wanted.fileURL.string());
    std::shared_ptr<ObjectStore> store(new ObjectStore(std::move(wanted), std::move(coordinator)));
    // The handle is remembered only after connect and prepareFile succeed; if either throws, the
    // new handle is released and its destructor closes any open connection.
    store->connect();
    store->prepareFile();
    rememberOnThisThread(store);
    return store;
}

// Builds one ClassTable per configured class, in configuration order, with its table name and
// SELECT text; the handle belongs to the thread and process that construct it.
ObjectStore::ObjectStore(ObjectStoreConfiguration configuration, std::shared_ptr<Coordinator> coordinator)
    : configuration_(std::move(configuration)),
      path_(configuration_.fileURL.string()),
      coordinator_(std::move(coordinator)),
      owner_(std::this_thread::get_id()),
      ownerProcess_(currentProcessId()),
      changes_(std::make_unique<ChangeLog>()) {
    for (const auto& schema : configuration_.objectClasses) {
        ClassTable table;
        table.schema = schema;
        table.table = tableName(schema->className());
        table.selectSql = selectSql(*schema);
        classes_.push_back(std::move(table));
    }
}

ObjectStore::~ObjectStore() {
    // A connection inherited through fork() is left alone: closing it could disturb
    // the parent's locks.
    if (!db_ || ownerProcess_ != currentProcessId()) return;
    // An open write transaction is rolled back before its statements are finalized and the
    // connection closed.
    if (inWrite_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& table : classes_) {
        // Both insert slots are finalized; a slot that was never prepared is null.
        for (auto* insert : table.insert) sqlite3_finalize(insert);
        sqlite3_finalize(table.byPrimaryKey);
    }
    // Every statement cached by statement() is released here, and not before.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

void ObjectStore::connect() {
    // The first statements read the file: a file that is not a database, or one
    // locked by another connection for longer than the busy timeout, fails here.
    std::string message;
    // The busy timeout is given in seconds and passed in milliseconds: 2.5 s becomes 2500 ms.
    int result =
        SqliteFile::open(path_, &db_, SQLITE_OPEN_NOMUTEX, static_cast<int>(configuration_.busyTimeoutSeconds * 1000),
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &message);
    if (result != SQLITE_OK)
        throw ObjectStoreError(result, "open " + path_ + ": " + message + " (" + std::to_string(result) + ")");
    // Extended codes make error results carry the detailed reason, which ObjectStoreError then
    // records.
    sqlite3_extended_result_codes(db_, 1);
    // The hook gets this handle as its context pointer, so it must not outlive the handle; it sees
    // the row changes made through this connection.
    sqlite3_update_hook(db_, &ObjectStore::onRowChange, this);
}

// Plumbing ---------------------------------------------------------------------

void ObjectStore::requireThread() const {
    // The process is checked too, because after fork() a child's thread may carry the same id as
    // the owner.
    if (std::this_thread::get_id() != owner_ || ownerProcess_ != currentProcessId()) {
        throw ObjectUsageError(Kind::wrongThread, "the handle on " + path_ + " belongs to another thread");
    }
}

void ObjectStore::requireWrite() const {
    requireThread();
    if (!inWrite_) throw ObjectUsageError(Kind::notInWriteTransaction, path_);
}

// Linear search by name; the list is short and in configuration order.
std::shared_ptr<const ObjectSchema> ObjectStore::schema(std::string_view className) const {
    for (const auto& table : classes_) {
        if (table.schema->className() == className) return table.schema;
    }
    throw ObjectUsageError(Kind::unknownClass, std::string(className) + " is not a class of " + path_);
}

ObjectStore::ClassTable& ObjectStore::classTable(std::string_view className) {
    for (auto& table : classes_) {
        if (table.schema->className() == className) return table;
    }
    throw ObjectUsageError(Kind::unknownClass, std::string(className) + " is not a class of " + path_);
}

// Prepared statements are cached by their exact SQL text and kept for the handle's life; a failed
// prepare throws and caches nothing.
sqlite3_stmt* ObjectStore::statement(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* prepared = nullptr;
    int result = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (result != SQLITE_OK) throwError(db_, result, "prepare " + sql);
    statements_.emplace(sql, prepared);
    return prepared;
}

// Binds values[i] to placeholder number first + i.
void ObjectStore::bindAll(sqlite3_stmt* statement, const std::vector<PropertyValue>& values, int first) {
    for (std::size_t index = 0; index < values.size(); ++index) {
        bindValue(statement, first + static_cast<int>(index), values[index]);
    }
}

// Column 0 must be the row id and columns 1 onwards the properties in schema order: for properties
// name and age, name is read from column 1 and age from column 2.
std::vector<Object> ObjectStore::fetchObjects(const std::shared_ptr<const ObjectSchema>& schema, const std::string& sql,
                                              const std::vector<PropertyValue>& bindings) {
    sqlite3_stmt* query = statement(sql);
    StatementScope scope(query);
    bindAll(query, bindings);
    const auto& properties = schema->properties();
    std::vector<Object> objects;
    int result;
    while ((result = sqlite3_step(query)) == SQLITE_ROW) {
        std::vector<PropertyValue> values;
        values.reserve(properties.size());
        for (std::size_t index = 0; index < properties.size(); ++index) {
            values.push_back(readValue(query, static_cast<int>(index) + 1, properties[index]));
        }
        objects.push_back(Object(schema, std::move(values), sqlite3_column_int64(query, 0)));
    }
    // Any step result other than a row or the end of the rows throws, discarding the objects read
    // so far.
    if (result != SQLITE_DONE) throwError(db_, result, "read " + schema->className());
    return objects;
}

std::vector<std::int64_t> ObjectStore::fetchRowIds(const std::string& sql, const std::vector<PropertyValue>& bindings) {
    sqlite3_stmt* query = statement(sql);
    StatementScope scope(query);
    bindAll(query, bindings);
    std::vector<std::int64_t> rows;
    int result;
    while ((result = sqlite3_step(query)) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(query, 0));
    if (result != SQLITE_DONE) throwError(db_, result, "read " + sql);
    return rows;
}

void ObjectStore::run(const std::string& sql, const std::vector<PropertyValue>& bindings) {
    sqlite3_stmt* change = statement(sql);
    StatementScope scope(change);
    bindAll(change, bindings);
    int result = sqlite3_step(change);
    // A statement that yields a row is still taken as success, though it is stepped only once.
    if (result != SQLITE_DONE && result != SQLITE_ROW) throwError(db_, result, sql);
}

// Called by SQLite for each row inserted, updated or deleted on this connection, with the table's
// name and the row id.
void ObjectStore::onRowChange(void* store, int operation, const char*, const char* table, long long row) {
    auto* self = static_cast<ObjectStore*>(store);
    // Tracking is on only between beginWrite and the moment commitWrite has used the changes, so
    // rows touched by COMMIT or ROLLBACK are not recorded.
    if (!self->trackChanges_) return;
    TableChanges& changes = self->changes_->table(table);
    // Inserted rows are appended, so they keep the order in which they were added.
    if (operation == SQLITE_INSERT) changes.inserted.push_back(row);
    if (operation == SQLITE_UPDATE) changes.updated.insert(row);
    if (operation == SQLITE_DELETE) changes.deleted.insert(row);
}

// Reading ----------------------------------------------------------------------

Results ObjectStore::objects(std::string_view className) {
    requireThread();
    // The Results keep a shared pointer to this handle.
    return Results(shared_from_this(), classTable(className).schema);
}

std::optional<Object> ObjectStore::object(std::string_view className, const PropertyValue& primaryKey) {
    requireThread();
    ClassTable& table = classTable(className);
    const Property* key = table.schema->primaryKeyProperty();
    if (!key) throw ObjectUsageError(Kind::unknownProperty, std::string(className) + " has no primary key");
    // A null key is let through unchecked; "IS ?" then matches a row whose key is NULL, which "=
    // ?" never would.
    if (!primaryKey.isNull() && !key->accepts(primaryKey)) {
        throw ObjectUsageError(Kind::typeMismatch, std::string(className) + "." + key->name() + " is " +
                                                       key->typeDescription() + ", not " +
                                                       PropertyValue::kindName(primaryKey.kind()));
    }
    auto found =
        fetchObjects(table.schema, table.selectSql + " WHERE " + columnName(key->name()) + " IS ?", {primaryKey});
    // When several rows match, the first row returned is used.
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

// One query per row id; ids with no row are skipped, so the result may be shorter than rows, and
// it keeps the order of rows.
std::vector<Object> ObjectStore::objectsAtRows(std::string_view className, const std::vector<std::int64_t>& rows) {
    requireThread();
    ClassTable& table = classTable(className);
    std::vector<Object> objects;
    objects.reserve(rows.size());
    const std::string sql = table.selectSql + " WHERE \"_seq\" = ?";
    for (std::int64_t row : rows) {
        auto found = fetchObjects(table.schema, sql, {PropertyValue(row)});
        if (!found.empty()) objects.push_back(std::move(found.front()));
    }
    return objects;
}

bool ObjectStore::refresh() {
    requireThread();
    return true;
}

// Writing ----------------------------------------------------------------------

void ObjectStore::beginWrite() {
    requireThread();
    if (inWrite_) throw ObjectUsageError(Kind::alreadyInWriteTransaction, path_);
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout; on failure
    // inWrite_ stays false.
    int result = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throwError(db_, result, "begin a write on " + path_);
    inWrite_ = true;
    trackChanges_ = true;
    // Cleared so that the change record holds only this transaction's rows.
    changes_->clear();
}

void ObjectStore::cancelWrite() {
    requireWrite();
    // The flags are cleared before the ROLLBACK, whose result is not checked.
    trackChanges_ = false;
    inWrite_ = false;
    changes_->clear();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void ObjectStore::commitWrite(const CommitOptions& options) {
    requireWrite();
    struct Pending {
        std::shared_ptr<Observer> observer;
        std::vector<std::int64_t> rows;
        ResultsChange change;
    };
    // Held from reading the observers' new results, inside the transaction, to
    // posting their notices, so that every observer sees the commits in order.
    std::lock_guard lock(coordinator_->mutex);
    std::vector<Pending> pending;
    for (const auto& weak : coordinator_->observers) {
        auto observer = weak.lock();
        // Released observers and those no longer live are skipped.
        if (!observer || !observer->live.load()) continue;
        auto touched = changes_->tables.find(observer->table);
        // An observer whose table saw no change keeps its rows and gets no notice.
        if (touched == changes_->tables.end()) continue;
        try {
            std::vector<std::int64_t> rows;
            std::optional<ResultsChange> change;
            // A whole-class observer is first updated from the change record alone; when that
            // gives no result, the observer's query is run again and its old and new rows are
            // diffed.
            if (observer->wholeClass) change = applyToWholeClass(observer->rows, touched->second, rows);
            if (!change) {
                rows = fetchRowIds(observer->rowsSql, observer->bindings);
                change = diffRows(observer->rows, rows, touched->second);
            }
            // Positions index the new rows: an insertion at position 2 with rows [7, 9, 12]
            // records row id 12.
            for (std::size_t position : change->insertions) change->insertionRows.push_back(rows[position]);
            for (std::size_t position : change->modifications) change->modificationRows.push_back(rows[position]);
            pending.push_back({observer, std::move(rows), std::move(*change)});
        } catch (const ObjectStoreError& error) {
            SystemLog::write(LogLevel::error,
                             std::string("object store could not update an observer: ") + error.what());
        }
    }
    // Tracking stops before COMMIT so the commit itself records nothing.
    trackChanges_ = false;
    changes_->clear();
    int result = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        // Code and message are read before the ROLLBACK, which would replace them; pending updates
        // are dropped, so observers keep their old rows.
        int code = sqlite3_extended_errcode(db_);
        std::string message = sqlite3_errmsg(db_);
        inWrite_ = false;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw ObjectStoreError(code, "commit on " + path_ + ": " + message);
    }
    inWrite_ = false;
    InterruptionPoint::pass("store.commit");
    for (auto& entry : pending) {
        // Rows are stored even when the notice is skipped, so the next diff starts from the
        // committed state.
        entry.observer->rows = std::move(entry.rows);
        // notifyNoObserver suppresses every notice of this commit, but the observers' rows are
        // still updated.
        if (entry.change.isEmpty() || options.notifyNoObserver) continue;
        bool skipped = false;
        // Null tokens are ignored; a token matches by the observer it refers to.
        for (const NotificationToken* token : options.withoutNotifying) {
            if (token && token->observer_ == entry.observer) skipped = true;
        }
        if (!skipped) deliver(entry.observer, std::move(entry.change));
    }
}

// The block may commit or cancel on its own, so inWrite_ is checked to avoid doing either twice;
// an exception rolls back an open write and is rethrown.
void ObjectStore::write(const std::function<void()>& block, const CommitOptions& options) {
    beginWrite();
    try {
        block();
    } catch (...) {
        if (inWrite_) cancelWrite();
        throw;
    }
    if (inWrite_) commitWrite(options);
}

void ObjectStore::add(const Object& object, UpdatePolicy policy) {
    requireWrite();
    ClassTable& table = classTable(object.className());
    // An object made from another schema object is taken if its layout matches this handle's
    // class.
    if (object.schema() != table.schema && !object.objectSchema().hasSameLayout(*table.schema)) {
        throw ObjectUsageError(Kind::typeMismatch,
                               "the object's " + object.className() + " is not the class this handle stores");
    }
    const auto& properties = table.schema->properties();
    auto keyIndex = table.schema->primaryKeyIndex();
    // With the modified policy and a primary key, an existing object is compared property by
    // property and only the differing columns are written; when none differ, nothing is written.
    if (policy == UpdatePolicy::modified && keyIndex) {
        const std::string& key = properties[*keyIndex].name();
        auto stored = fetchObjects(table.schema, table.selectSql + " WHERE " + columnName(key) + " IS ?",
                                   {object.value(*keyIndex)});
        if (!stored.empty()) {
            std::vector<std::size_t> changed;
            for (std::size_t index = 0; index < properties.size(); ++index) {
                if (stored.front().value(index) != object.value(index)) changed.push_back(index);
            }
            if (!changed.empty()) updateColumns(table, *stored.front().rowId_, changed, object);
            return;
        }
    }
    // Slot 1 holds the statement for the all policy, slot 0 the plain insert, which is also used
    // by the modified policy when no stored object matches.
    int slot = policy == UpdatePolicy::all ? 1 : 0;
    sqlite3_stmt*& insert = table.insert[slot];
    if (!insert) {
        std::string names;
        std::string placeholders;
        for (std::size_t index = 0; index < properties.size(); ++index) {
            names += (index ? ", " : "") + columnName(properties[index].name());
            placeholders += index ? ", ?" : "?";
        }
        std::string sql = "INSERT INTO " + columnName(table.table) + " (" + names + ") VALUES (" + placeholders + ")";
        // Without a primary key the all policy falls back to a plain insert. For properties id
        // (key), name and age, the tail is ON CONFLICT (id) DO UPDATE SET name = excluded.name,
        // age = excluded.age; a class whose only property is its key gets DO NOTHING.
        if (slot == 1 && keyIndex) {
            std::string updates;
            for (std::size_t index = 0; index < properties.size(); ++index) {
                if (index == *keyIndex) continue;
                std::string column = columnName(properties[index].name());
                updates += (updates.empty() ? "" : ", ") + column + " = excluded." + column;
            }
            // An update in place keeps the row, and so the object's place in insertion order.
            sql += " ON CONFLICT (" + columnName(properties[*keyIndex].name()) + ") DO " +
                   (updates.empty() ? "NOTHING" : "UPDATE SET " + updates);
        }
        // Prepared once per slot and kept in table.insert until the destructor finalizes it.
        int result = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
        if (result != SQLITE_OK) throwError(db_, result, "prepare " + sql);
    }
    StatementScope scope(insert);
    for (std::size_t index = 0; index < properties.size(); ++index) {
        bindValue(insert, static_cast<int>(index) + 1, object.value(index));
    }
    int result = sqlite3_step(insert);
    // A step the database rejects, such as a plain insert it refuses, throws here with the
    // database's error.
    if (result != SQLITE_DONE) throwError(db_, result, "add " + object.className());
}

// For columns {1, 3} the statement sets those two properties and then binds the row id last, for
// the WHERE clause.
void ObjectStore::updateColumns(ClassTable& table, std::int64_t row, const std::vector<std::size_t>& columns,
                                const Object& object) {
    std::string sql = "UPDATE " + columnName(table.table) + " SET ";
    std::vector<PropertyValue> values;
    for (std::size_t index : columns) {
        sql += (values.empty() ? "" : ", ") + columnName(table.schema->properties()[index].name()) + " = ?";
        values.push_back(object.value(index));
    }
    values.push_back(row);
    run(sql + " WHERE \"_seq\" = ?", values);
}

// When both the row id and the key are known, the row must match both; an object with neither
// cannot be found.
std::optional<std::int64_t> ObjectStore::findRow(ClassTable& table, const Object& object) {
    auto keyIndex = table.schema->primaryKeyIndex();
    std::string sql = "SELECT \"_seq\" FROM " + columnName(table.table) + " WHERE ";
    std::vector<PropertyValue> bindings;
    // The row id is known only for an object read from, or written through, this store.
    if (object.rowId_) {
        sql += "\"_seq\" = ?";
        bindings.push_back(*object.rowId_);
        if (keyIndex) sql += " AND ";
    }
    if (keyIndex) {
        sql += columnName(table.schema->properties()[*keyIndex].name()) + " IS ?";
        bindings.push_back(object.value(*keyIndex));
    }
    if (bindings.empty()) return std::nullopt;
    auto rows = fetchRowIds(sql, bindings);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void ObjectStore::setValue(Object& object, std::string_view property, PropertyValue value) {
    requireWrite();
    ClassTable& table = classTable(object.className());
    // An unknown property throws before anything is read or written.
    std::size_t index = table.schema->requireIndex(property);
    // The change is made on a copy, so a type error or a missing row leaves the caller's object
    // unchanged.
    Object updated = object;
    updated.setValue(index, std::move(value));  // checks the type
    auto row = findRow(table, object);
    if (!row)
        throw ObjectUsageError(Kind::objectNotStored, object.className() + " " + object.primaryKey().description());
    updateColumns(table, *row, {index}, updated);
    object = std::move(updated);
    // The row id is kept so that later lookups of this object match by row as well as by key.
    object.rowId_ = *row;
}

void ObjectStore::setValue(const Results& results, std::string_view property, const PropertyValue& value) {
    requireWrite();
    ClassTable& table = classTable(results.objectSchema().className());
    const Property& target = table.schema->properties()[table.schema->requireIndex(property)];
    Object check(table.schema);
    check.setValue(property, value);  // checks the type and keeps a double a double
    // The SET value is bound first because its placeholder comes before those of the results'
    // WHERE clause.
    std::vector<PropertyValue> bindings{check.value(property)};
    bindings.insert(bindings.end(), results.bindings_.begin(), results.bindings_.end());
    run("UPDATE " + columnName(table.table) + " SET " + columnName(target.name()) + " = ?" + results.whereClause(),
        bindings);
}

void ObjectStore::remove(const Object& object) {
    requireWrite();
    ClassTable& table = classTable(object.className());
    // An object with no stored row is left as it is, without an error.
    if (auto row = findRow(table, object))
        run("DELETE FROM " + columnName(table.table) + " WHERE \"_seq\" = ?", {*row});
}

void ObjectStore::remove(const Results& results) {
    requireWrite();
    ClassTable& table = classTable(results.objectSchema().className());
    // One DELETE that uses the results' own WHERE clause and bindings, instead of removing the
    // objects one by one.
    run("DELETE FROM " + columnName(table.table) + results.whereClause(), results.bindings_);
}

}  // namespace platform
