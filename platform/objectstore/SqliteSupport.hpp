#pragma once
// Internal to the object store: SQLite calls shared by the handle, results and
// migration. Values are bound and read by property type: booleans as 0/1,
// dates as seconds since 2001, lists as JSON text.
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "platform/objectstore/ObjectSchema.hpp"
#include "platform/objectstore/PropertyValue.hpp"

namespace platform::objectstore {

// Throws ObjectStoreError with the connection's extended code and message.
[[noreturn]] void throwError(sqlite3* db, int result, const std::string& what);
// Runs statements without results; throws ObjectStoreError on failure.
void execute(sqlite3* db, const std::string& sql);
// The single integer a statement such as "PRAGMA page_count" returns.
std::int64_t queryInteger(sqlite3* db, const std::string& sql);

// REQUIRES: the value stays alive until the statement is reset (texts, bytes are
// bound without copying; a list's JSON is copied). Throws ObjectStoreError when
// SQLite refuses the value (SQLITE_TOOBIG past its length limit).
void bindValue(sqlite3_stmt* statement, int index, const PropertyValue& value);
// The value of a column as the property holds it. A missing value of a required
// property, or a list that does not decode, reads as the type's empty value.
PropertyValue readValue(sqlite3_stmt* statement, int column, const Property& property);
// The SQLite column type of a property.
const char* columnType(const Property& property);

// Names of the file's tables, indexes and columns. Class and property names are
// identifiers (ObjectSchema checks), so quoting them cannot be escaped.
std::string tableName(const std::string& className);                               // "class_<name>", unquoted
std::string indexName(const std::string& className, const std::string& property);  // quoted
// SELECT "_seq", <each property's column> FROM <the class's table>
std::string selectSql(const ObjectSchema& schema);

// Resets a statement (and clears its bindings) when leaving scope.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementScope() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace platform::objectstore
