#pragma once
// A handle on an object store file: one SQLite file (WAL) with a table per class
// and a column per persisted property. A handle belongs to the thread that opened
// it (or to the serial queue whose block opened it) and to its process: use it,
// its results and its transactions only there (ObjectUsageError wrongThread
// otherwise; a child process after fork() opens handles of its own). Opening the
// same file again on the same thread gives the same handle while it is alive.
// Reads see the latest commit of any connection; writes are transactions on the
// calling thread, and after each commit the observers of the changed results, in
// every thread of the process, are told (Observation.hpp).
//
// Failures of the database (a file that is not a database, a lock held elsewhere,
// a full disk) throw ObjectStoreError with SQLite's code; mistakes of the calling
// code throw ObjectUsageError.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/objectstore/Configuration.hpp"
#include "platform/objectstore/Migration.hpp"
#include "platform/objectstore/Object.hpp"
#include "platform/objectstore/Observation.hpp"
#include "platform/objectstore/Results.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

namespace objectstore {
class Coordinator;
struct ChangeLog;
}  // namespace objectstore

class ObjectStore : public std::enable_shared_from_this<ObjectStore> {
public:
    // How add() treats a stored object with the same primary key.
    enum class UpdatePolicy {
        error,     // fail (ObjectStoreError, SQLITE_CONSTRAINT)
        all,       // replace every property; the object keeps its place in insertion order
        modified,  // write only the properties whose values differ; nothing when none do
    };

    // Opens the file of the configuration (the default configuration without one).
    // The first opening while no handle or observer of the process has the file
    // open asks the compaction block; every opening with a schema or version the
    // file does not have yet creates tables, adds columns, and runs the migration
    // block for an older file, all in one transaction. Throws ObjectStoreError when
    // the file cannot be opened, is not a database, is locked beyond the busy
    // timeout, or has a newer schema version than the configuration
    // (SQLITE_MISMATCH).
    static std::shared_ptr<ObjectStore> open(const ObjectStoreConfiguration& configuration);
    static std::shared_ptr<ObjectStore> open();

    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const ObjectStoreConfiguration& configuration() const { return configuration_; }
    // The classes this handle works with, in configuration order.
    const std::vector<std::shared_ptr<const ObjectSchema>>& schema() const { return configuration_.objectClasses; }
    // Throws ObjectUsageError (unknownClass) for a class the configuration lacks.
    std::shared_ptr<const ObjectSchema> schema(std::string_view className) const;

    // Reading ------------------------------------------------------------------
    // All objects of the class, in insertion order.
    Results objects(std::string_view className);
    template <ObjectRecord T>
    Results objects() {
        return objects(T::objectSchema()->className());
    }
    // The object with that primary key, whatever its fields say; none when there
    // is none. Throws ObjectUsageError for a class without a primary key or a key of
    // the wrong type.
    std::optional<Object> object(std::string_view className, const PropertyValue& primaryKey);
    template <ObjectRecord T>
    std::optional<T> object(const PropertyValue& primaryKey) {
        auto found = object(T::objectSchema()->className(), primaryKey);
        if (!found) return std::nullopt;
        return T::fromObject(*found);
    }
    // The objects of the class stored at these rows (as a ResultsChange names them),
    // in the order given; rows that hold nothing now are skipped.
    std::vector<Object> objectsAtRows(std::string_view className, const std::vector<std::int64_t>& rows);
    // Brings the handle to the latest commit. Reads outside a write transaction
    // always see the latest commit already, so this only checks that the handle
    // may be used here; returns true.
    bool refresh();

    // Writing ------------------------------------------------------------------
    // Runs `block` in a write transaction and commits it; an exception from the
    // block rolls the transaction back and reaches the caller.
    void write(const std::function<void()>& block, const CommitOptions& options = {});
    // REQUIRES: not in a write transaction (ObjectUsageError). Waits up to the busy
    // timeout for other writers (ObjectStoreError SQLITE_BUSY after).
    void beginWrite();
    // Commits; observers are told unless the options skip them.
    void commitWrite(const CommitOptions& options = {});
    void cancelWrite();
    bool isInWriteTransaction() const { return inWrite_; }

    // Each write below REQUIRES a write transaction (ObjectUsageError
    // notInWriteTransaction) and an object of a class of this handle.
    //
    // Stores the object: a new row at the end of insertion order, or, for a stored
    // primary key, as the policy says.
    void add(const Object& object, UpdatePolicy policy = UpdatePolicy::all);
    template <ObjectRecord T>
    void add(const T& record, UpdatePolicy policy = UpdatePolicy::all) {
        add(record.toObject(), policy);
    }
    // Sets one property of the stored object (found by the row it was read from,
    // else by its primary key) and of `object`. Throws ObjectUsageError
    // (objectNotStored) when it is not stored.
    void setValue(Object& object, std::string_view property, PropertyValue value);
    // Sets one property of every object of the results.
    void setValue(const Results& results, std::string_view property, const PropertyValue& value);
    // Removes the object from the file (a hard delete; nothing when it is not stored).
    void remove(const Object& object);
    // Removes every object of the results.
    void remove(const Results& results);

private:
    friend class Results;
    friend class Migration;

    struct ClassTable {
        std::shared_ptr<const ObjectSchema> schema;
        std::string table;                                      // unquoted, "class_<name>"
        std::string selectSql;                                  // SELECT "_seq", <columns> FROM "<table>"
        sqlite3_stmt* insert[3] = {nullptr, nullptr, nullptr};  // by UpdatePolicy
        sqlite3_stmt* byPrimaryKey = nullptr;
    };

    ObjectStore(ObjectStoreConfiguration configuration, std::shared_ptr<objectstore::Coordinator> coordinator);
    void connect();
    void prepareFile();
    void compactIfAsked();
    bool schemaIsCurrent();
    void applySchema();
    std::string schemaKey() const;

    void requireThread() const;
    void requireWrite() const;
    ClassTable& classTable(std::string_view className);
    sqlite3_stmt* statement(const std::string& sql);
    void bindAll(sqlite3_stmt* statement, const std::vector<PropertyValue>& values, int first = 1);
    std::vector<Object> fetchObjects(const std::shared_ptr<const ObjectSchema>& schema, const std::string& sql,
                                     const std::vector<PropertyValue>& bindings);
    std::vector<std::int64_t> fetchRowIds(const std::string& sql, const std::vector<PropertyValue>& bindings);
    void run(const std::string& sql, const std::vector<PropertyValue>& bindings);
    std::optional<std::int64_t> findRow(ClassTable& table, const Object& object);
    void updateColumns(ClassTable& table, std::int64_t row, const std::vector<std::size_t>& columns,
                       const Object& object);

    static void onRowChange(void* store, int operation, const char* database, const char* table, long long row);

    ObjectStoreConfiguration configuration_;
    std::string path_;
    std::shared_ptr<objectstore::Coordinator> coordinator_;
    std::thread::id owner_;
    long ownerProcess_;
    sqlite3* db_ = nullptr;
    std::vector<ClassTable> classes_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    bool inWrite_ = false;
    bool trackChanges_ = false;
    std::unique_ptr<objectstore::ChangeLog> changes_;  // of the open write transaction
};

}  // namespace platform
