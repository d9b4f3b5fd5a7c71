#include "platform/objectstore/SqliteSupport.hpp"

#include <nlohmann/json.hpp>

#include "platform/objectstore/ObjectStoreError.hpp"
#include "platform/objectstore/PredicateCompiler.hpp"

namespace platform::objectstore {

void throwError(sqlite3* db, int result, const std::string& what) {
    int code = db ? sqlite3_extended_errcode(db) : result;
    // The connection's code can lag behind for some failures (e.g. a failed open).
    if ((code & 0xff) != (result & 0xff)) code = result;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    throw ObjectStoreError(code, what + ": " + message + " (" + std::to_string(code) + ")");
}

void execute(sqlite3* db, const std::string& sql) {
    int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throwError(db, result, sql);
}

std::int64_t queryInteger(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (result != SQLITE_OK) throwError(db, result, sql);
    result = sqlite3_step(statement);
    std::int64_t value = result == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) throwError(db, result, sql);
    return value;
}

namespace {

// The bind calls leave the parameter NULL when they fail (a value past SQLite's
// length limit): the statement must not run then.
void checkBind(sqlite3_stmt* statement, int index, int result) {
    if (result != SQLITE_OK)
        throwError(sqlite3_db_handle(statement), result, "bind parameter " + std::to_string(index));
}

int bindText(sqlite3_stmt* statement, int index, const std::string& text, void (*lifetime)(void*)) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), lifetime, SQLITE_UTF8);
}

}  // namespace

void bindValue(sqlite3_stmt* statement, int index, const PropertyValue& value) {
    using Kind = PropertyValue::Kind;
    int result = SQLITE_OK;
    switch (value.kind()) {
        case Kind::null:
            result = sqlite3_bind_null(statement, index);
            break;
        case Kind::boolean:
            result = sqlite3_bind_int64(statement, index, *value.getIf<bool>() ? 1 : 0);
            break;
        case Kind::integer:
            result = sqlite3_bind_int64(statement, index, *value.getIf<std::int64_t>());
            break;
        case Kind::real:
            result = sqlite3_bind_double(statement, index, *value.getIf<double>());
            break;
        case Kind::string:
            result = bindText(statement, index, *value.getIf<std::string>(), SQLITE_STATIC);
            break;
        case Kind::date:
            result = sqlite3_bind_double(statement, index, value.getIf<Date>()->timeIntervalSinceReferenceDate());
            break;
        case Kind::data: {
            const Data& bytes = *value.getIf<Data>();
            // A zero-length blob, not NULL, for empty bytes.
            result = sqlite3_bind_blob64(statement, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                                         bytes.size(), SQLITE_STATIC);
            break;
        }
        case Kind::integerList: {
            std::string json = nlohmann::json(*value.getIf<std::vector<std::int64_t>>()).dump();
            result = bindText(statement, index, json, SQLITE_TRANSIENT);
            break;
        }
        case Kind::stringList: {
            // Invalid UTF-8 is replaced rather than failing the write.
            std::string json = nlohmann::json(*value.getIf<std::vector<std::string>>())
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            result = bindText(statement, index, json, SQLITE_TRANSIENT);
            break;
        }
    }
    checkBind(statement, index, result);
}

namespace {

std::string columnText(sqlite3_stmt* statement, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

PropertyValue readList(sqlite3_stmt* statement, int column, const Property& property) {
    auto json = nlohmann::json::parse(columnText(statement, column), nullptr, false);
    if (property.type() == PropertyType::integer) {
        std::vector<std::int64_t> numbers;
        if (json.is_array()) {
            for (const auto& element : json) {
                if (element.is_number_integer()) numbers.push_back(element.get<std::int64_t>());
            }
        }
        return numbers;
    }
    std::vector<std::string> texts;
    if (json.is_array()) {
        for (const auto& element : json) {
            if (element.is_string()) texts.push_back(element.get<std::string>());
        }
    }
    return texts;
}

}  // namespace

PropertyValue readValue(sqlite3_stmt* statement, int column, const Property& property) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        if (property.isOptional()) return {};
        // A required value the file lacks (written by other means) reads as empty.
        return property.emptyValue();
    }
    if (property.isList()) return readList(statement, column, property);
    switch (property.type()) {
        case PropertyType::boolean:
            return sqlite3_column_int64(statement, column) != 0;
        case PropertyType::integer:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
        case PropertyType::real:
            return sqlite3_column_double(statement, column);
        case PropertyType::string:
            return columnText(statement, column);
        case PropertyType::date:
            return Date(sqlite3_column_double(statement, column));
        case PropertyType::data: {
            auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
            if (!bytes) return Data();
            return Data(bytes, bytes + sqlite3_column_bytes(statement, column));
        }
    }
    return {};
}

const char* columnType(const Property& property) {
    if (property.isList()) return "TEXT";
    switch (property.type()) {
        case PropertyType::boolean:
        case PropertyType::integer:
            return "INTEGER";
        case PropertyType::real:
        case PropertyType::date:
            return "REAL";
        case PropertyType::string:
            return "TEXT";
        case PropertyType::data:
            return "BLOB";
    }
    return "";
}

std::string tableName(const std::string& className) {
    return "class_" + className;
}

std::string indexName(const std::string& className, const std::string& property) {
    return columnName("index_" + className + "_" + property);
}

std::string selectSql(const ObjectSchema& schema) {
    std::string sql = "SELECT \"_seq\"";
    for (const Property& property : schema.properties()) sql.append(", ").append(columnName(property.name()));
    return sql.append(" FROM ").append(columnName(tableName(schema.className())));
}

}  // namespace platform::objectstore
