// Bringing a file to the configured schema when a handle opens it: compaction at
// the first opening, tables and columns, the migration block, the recorded schema.
#include <sqlite3.h>

#include <map>

#include "platform/foundation/Log.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/PredicateCompiler.hpp"
#include "platform/objectstore/SqliteSupport.hpp"
#include "platform/objectstore/StoreCoordinator.hpp"

namespace platform {

using namespace objectstore;

namespace {
using Kind = ObjectUsageError::Kind;
// The schema each class was last written with, as ObjectSchema::description().
constexpr const char* kClassesTable = "_objectstore_classes";
}  // namespace

void ObjectStore::prepareFile() {
    std::lock_guard lock(coordinator_->openMutex);
    if (!coordinator_->compactionChecked) {
        compactIfAsked();
        coordinator_->compactionChecked = true;
    }
    std::string key = schemaKey();
    if (!coordinator_->appliedSchemas.count(key)) {
        if (!schemaIsCurrent()) applySchema();
        coordinator_->appliedSchemas.insert(std::move(key));
    }
}

std::string ObjectStore::schemaKey() const {
    std::string key = std::to_string(configuration_.schemaVersion);
    for (const auto& schema : configuration_.objectClasses) key.append(1, '\n').append(schema->description());
    return key;
}

bool ObjectStore::schemaIsCurrent() {
    // Read without a write lock: opening a file that already has this schema, the
    // common case, writes nothing.
    if (static_cast<std::uint64_t>(queryInteger(db_, "PRAGMA user_version")) != configuration_.schemaVersion) {
        return false;
    }
    if (queryInteger(db_, std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
                              kClassesTable + "'") == 0) {
        return false;
    }
    std::map<std::string, std::string, std::less<>> stored;
    sqlite3_stmt* read = statement(std::string("SELECT className, schema FROM ") + kClassesTable);
    StatementScope scope(read);
    int result;
    while ((result = sqlite3_step(read)) == SQLITE_ROW) {
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
        stored[name ? name : ""] = text ? text : "";
    }
    if (result != SQLITE_DONE) throwError(db_, result, "read the stored schema");
    for (const ClassTable& table : classes_) {
        auto found = stored.find(table.schema->className());
        if (found == stored.end() || found->second != table.schema->description()) return false;
    }
    return true;
}

void ObjectStore::compactIfAsked() {
    if (!configuration_.shouldCompactOnLaunch) return;
    auto pageSize = static_cast<std::uint64_t>(queryInteger(db_, "PRAGMA page_size"));
    auto pages = static_cast<std::uint64_t>(queryInteger(db_, "PRAGMA page_count"));
    auto freePages = static_cast<std::uint64_t>(queryInteger(db_, "PRAGMA freelist_count"));
    if (!configuration_.shouldCompactOnLaunch(pages * pageSize, (pages - freePages) * pageSize)) return;
    try {
        execute(db_, "VACUUM");
        // In WAL mode the file shrinks once the log is written back.
        execute(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const ObjectStoreError& error) {
        // Another process using the file blocks compaction; the file stays usable
        // as it is, so the opening goes on.
        SystemLog::write(LogLevel::warning, std::string("object store not compacted: ") + error.what());
    }
}

void ObjectStore::applySchema() {
    execute(db_, "BEGIN IMMEDIATE");
    try {
        auto storedVersion = static_cast<std::uint64_t>(queryInteger(db_, "PRAGMA user_version"));
        bool known = queryInteger(db_, std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                                   "name = '") +
                                           kClassesTable + "'") > 0;
        std::map<std::string, std::shared_ptr<const ObjectSchema>, std::less<>> stored;
        if (known) {
            sqlite3_stmt* read = statement(std::string("SELECT className, schema FROM ") + kClassesTable);
            StatementScope scope(read);
            int result;
            while ((result = sqlite3_step(read)) == SQLITE_ROW) {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
                auto schema = std::make_shared<const ObjectSchema>(ObjectSchema::fromDescription(text ? text : ""));
                stored[schema->className()] = schema;
            }
            if (result != SQLITE_DONE) throwError(db_, result, "read the stored schema");
        } else {
            execute(db_, std::string("CREATE TABLE ") + kClassesTable +
                             " (className TEXT PRIMARY KEY NOT NULL, schema TEXT NOT NULL)");
        }
        if (known && storedVersion > configuration_.schemaVersion) {
            throw ObjectStoreError(SQLITE_MISMATCH, path_ + " has schema version " + std::to_string(storedVersion) +
                                                        ", newer than " + std::to_string(configuration_.schemaVersion));
        }

        for (const ClassTable& table : classes_) {
            const ObjectSchema& schema = *table.schema;
            auto old = stored.find(schema.className());
            if (old == stored.end()) {
                std::string create = "CREATE TABLE " + columnName(table.table) + " (\"_seq\" INTEGER PRIMARY KEY";
                for (std::size_t index = 0; index < schema.properties().size(); ++index) {
                    const Property& property = schema.properties()[index];
                    create += ", " + columnName(property.name()) + " " + columnType(property);
                    if (schema.primaryKeyIndex() == index) create += " UNIQUE";
                }
                execute(db_, create + ")");
                for (const Property& property : schema.properties()) {
                    if (property.isIndexed() && schema.primaryKeyProperty() != &property) {
                        execute(db_, "CREATE INDEX " + indexName(schema.className(), property.name()) + " ON " +
                                         columnName(table.table) + " (" + columnName(property.name()) + ")");
                    }
                }
                continue;
            }
            for (const Property& property : schema.properties()) {
                const Property* before = old->second->property(property.name());
                if (!before) {
                    execute(db_, "ALTER TABLE " + columnName(table.table) + " ADD COLUMN " +
                                     columnName(property.name()) + " " + columnType(property));
                    // The declared default (made once for a made default), bound, not spliced.
                    PropertyValue fill = property.makeDefault();
                    if (!fill.isNull())
                        run("UPDATE " + columnName(table.table) + " SET " + columnName(property.name()) + " = ?",
                            {fill});
                }
                bool wasIndexed = before && before->isIndexed();
                if (property.isIndexed() != wasIndexed && schema.primaryKeyProperty() != &property) {
                    execute(db_, property.isIndexed()
                                     ? "CREATE INDEX " + indexName(schema.className(), property.name()) + " ON " +
                                           columnName(table.table) + " (" + columnName(property.name()) + ")"
                                     : "DROP INDEX IF EXISTS " + indexName(schema.className(), property.name()));
                }
            }
        }

        if (known && storedVersion < configuration_.schemaVersion && configuration_.migrationBlock) {
            Migration migration(*this, storedVersion, stored);
            configuration_.migrationBlock(migration, storedVersion);
        }

        // Columns of removed properties go after the migration has read them.
        for (const ClassTable& table : classes_) {
            auto old = stored.find(table.schema->className());
            if (old == stored.end()) continue;
            for (const Property& property : old->second->properties()) {
                if (table.schema->property(property.name())) continue;
                try {
                    execute(db_, "DROP INDEX IF EXISTS " + indexName(table.schema->className(), property.name()));
                    execute(db_,
                            "ALTER TABLE " + columnName(table.table) + " DROP COLUMN " + columnName(property.name()));
                } catch (const ObjectStoreError& error) {
                    // A column SQLite cannot drop (a former key) stays, unread.
                    SystemLog::write(LogLevel::warning,
                                     std::string("object store keeps a removed column: ") + error.what());
                }
            }
        }

        sqlite3_stmt* record =
            statement(std::string("INSERT OR REPLACE INTO ") + kClassesTable + " (className, schema) VALUES (?, ?)");
        for (const ClassTable& table : classes_) {
            StatementScope scope(record);
            // Bound without copying: the values live until the statement is reset.
            PropertyValue className = table.schema->className();
            PropertyValue description = table.schema->description();
            bindValue(record, 1, className);
            bindValue(record, 2, description);
            int result = sqlite3_step(record);
            if (result != SQLITE_DONE) throwError(db_, result, "record the schema");
        }
        execute(db_, "PRAGMA user_version = " + std::to_string(configuration_.schemaVersion));
        execute(db_, "COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace platform
