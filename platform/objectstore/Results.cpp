#include "platform/objectstore/Results.hpp"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/PredicateCompiler.hpp"
#include "platform/objectstore/SqliteSupport.hpp"
#include "platform/objectstore/StoreCoordinator.hpp"

namespace platform {

using namespace objectstore;

namespace {
using Kind = ObjectUsageError::Kind;
}

Results Results::filterWithArguments(PredicateFormat format, std::vector<PropertyValue> arguments) const {
    SqlCondition condition = compilePredicate(*schema_, format.text(), arguments);
    Results narrowed = *this;
    narrowed.snapshot_.reset();
    narrowed.conditions_.push_back(std::move(condition.sql));
    narrowed.bindings_.insert(narrowed.bindings_.end(), std::make_move_iterator(condition.bindings.begin()),
                              std::make_move_iterator(condition.bindings.end()));
    return narrowed;
}

Results Results::sorted(std::string_view property, bool ascending) const {
    const Property& key = schema_->properties()[schema_->requireIndex(property)];
    if (key.isList()) throw ObjectUsageError(Kind::typeMismatch, "cannot sort by the list " + key.name());
    Results ordered = *this;
    ordered.snapshot_.reset();
    ordered.sorts_.push_back(Sort{key.name(), ascending});
    return ordered;
}

std::string Results::whereClause() const {
    if (conditions_.empty()) return {};
    std::string sql = " WHERE ";
    for (std::size_t index = 0; index < conditions_.size(); ++index) {
        sql += (index ? " AND " : "") + conditions_[index];
    }
    return sql;
}

std::string Results::orderClause(bool reversed) const {
    std::string sql = " ORDER BY ";
    // The last sort applied leads; insertion order breaks the remaining ties.
    for (auto sort = sorts_.rbegin(); sort != sorts_.rend(); ++sort) {
        sql += columnName(sort->property) + (sort->ascending != reversed ? " ASC, " : " DESC, ");
    }
    return sql + (reversed ? "\"_seq\" DESC" : "\"_seq\" ASC");
}

std::vector<Object> Results::fetch(const std::string& suffix, const std::vector<PropertyValue>& extra) const {
    store_->requireThread();
    const auto& table = store_->classTable(schema_->className());
    std::vector<PropertyValue> bindings = bindings_;
    bindings.insert(bindings.end(), extra.begin(), extra.end());
    return store_->fetchObjects(schema_, table.selectSql + whereClause() + suffix, bindings);
}

std::size_t Results::count() const {
    store_->requireThread();
    const auto& table = store_->classTable(schema_->className());
    auto rows = store_->fetchRowIds("SELECT count(*) FROM \"" + table.table + "\"" + whereClause(), bindings_);
    return rows.empty() ? 0 : static_cast<std::size_t>(rows.front());
}

std::optional<PropertyValue> Results::aggregate(const char* function, std::string_view property) const {
    store_->requireThread();
    const Property& target = schema_->properties()[schema_->requireIndex(property)];
    if (target.isList() || (target.type() != PropertyType::integer && target.type() != PropertyType::real &&
                            target.type() != PropertyType::date)) {
        throw ObjectUsageError(Kind::typeMismatch,
                               std::string(function) + " of " + target.typeDescription() + " " + target.name());
    }
    const auto& table = store_->classTable(schema_->className());
    sqlite3_stmt* query = store_->statement(std::string("SELECT ") + function + "(" + columnName(target.name()) +
                                            ") FROM \"" + table.table + "\"" + whereClause());
    StatementScope scope(query);
    store_->bindAll(query, bindings_);
    int result = sqlite3_step(query);
    if (result != SQLITE_ROW) throwError(store_->db_, result, std::string(function) + " of " + target.name());
    if (sqlite3_column_type(query, 0) == SQLITE_NULL) return std::nullopt;
    return readValue(query, 0, target);
}

std::optional<PropertyValue> Results::max(std::string_view property) const {
    return aggregate("max", property);
}
std::optional<PropertyValue> Results::min(std::string_view property) const {
    return aggregate("min", property);
}

std::optional<Object> Results::first() const {
    auto found = fetch(orderClause(false) + " LIMIT 1");
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::optional<Object> Results::last() const {
    auto found = fetch(orderClause(true) + " LIMIT 1");
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

Object Results::at(std::size_t index) const {
    auto found = fetch(orderClause(false) + " LIMIT 1 OFFSET ?", {static_cast<std::int64_t>(index)});
    if (found.empty()) throw std::out_of_range("no object at " + std::to_string(index) + " of the results");
    return std::move(found.front());
}

std::vector<Object> Results::objects() const {
    return fetch(orderClause(false));
}

std::vector<PropertyValue> Results::values(std::string_view property) const {
    store_->requireThread();
    const Property& target = schema_->properties()[schema_->requireIndex(property)];
    const auto& table = store_->classTable(schema_->className());
    sqlite3_stmt* query = store_->statement("SELECT " + columnName(target.name()) + " FROM \"" + table.table + "\"" +
                                            whereClause() + orderClause(false));
    StatementScope scope(query);
    store_->bindAll(query, bindings_);
    std::vector<PropertyValue> values;
    int result;
    while ((result = sqlite3_step(query)) == SQLITE_ROW) values.push_back(readValue(query, 0, target));
    if (result != SQLITE_DONE) throwError(store_->db_, result, "read " + target.name());
    return values;
}

void Results::forEachRow(const std::vector<std::string_view>& properties,
                         const std::function<void(const RowReader&)>& take) const {
    store_->requireThread();
    std::vector<const Property*> columns;
    std::string sql = "SELECT ";
    for (std::string_view name : properties) {
        const Property& target = schema_->properties()[schema_->requireIndex(name)];
        sql += (columns.empty() ? "" : ", ") + columnName(target.name());
        columns.push_back(&target);
    }
    if (columns.empty()) sql += "\"_seq\"";
    const auto& table = store_->classTable(schema_->className());
    sqlite3_stmt* query = store_->statement(sql + " FROM \"" + table.table + "\"" + whereClause() + orderClause(false));
    StatementScope scope(query);
    store_->bindAll(query, bindings_);
    const RowReader row(query, columns);
    int result;
    while ((result = sqlite3_step(query)) == SQLITE_ROW) take(row);
    if (result != SQLITE_DONE) throwError(store_->db_, result, "read " + schema_->className());
}

const Property& RowReader::property(std::size_t index, bool (*matches)(const Property&)) const {
    const Property& target = *properties_.at(index);
    if (target.isList() || !matches(target))
        throw ObjectUsageError(Kind::typeMismatch,
                               target.name() + " is " + target.typeDescription() + ", not the kind read");
    return target;
}

bool RowReader::isNull(std::size_t index) const {
    return sqlite3_column_type(statement_, static_cast<int>(index)) == SQLITE_NULL;
}

std::optional<Date> RowReader::date(std::size_t index) const {
    const Property& target = property(index, [](const Property& p) { return p.type() == PropertyType::date; });
    if (isNull(index)) return target.isOptional() ? std::nullopt : std::optional<Date>(Date());
    return Date(sqlite3_column_double(statement_, static_cast<int>(index)));
}

std::optional<std::string_view> RowReader::text(std::size_t index) const {
    const Property& target = property(index, [](const Property& p) { return p.type() == PropertyType::string; });
    if (isNull(index)) return target.isOptional() ? std::nullopt : std::optional<std::string_view>(std::string_view());
    // Text first, then its length, as SQLite asks.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, static_cast<int>(index)));
    auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement_, static_cast<int>(index)));
    return text ? std::string_view(text, length) : std::string_view();
}

std::optional<bool> RowReader::boolean(std::size_t index) const {
    const Property& target = property(index, [](const Property& p) { return p.type() == PropertyType::boolean; });
    if (isNull(index)) return target.isOptional() ? std::nullopt : std::optional<bool>(false);
    return sqlite3_column_int64(statement_, static_cast<int>(index)) != 0;
}

std::optional<double> RowReader::number(std::size_t index) const {
    const Property& target = property(
        index, [](const Property& p) { return p.type() == PropertyType::real || p.type() == PropertyType::integer; });
    if (isNull(index)) return target.isOptional() ? std::nullopt : std::optional<double>(0.0);
    if (target.type() == PropertyType::integer)
        return static_cast<double>(
            static_cast<std::int64_t>(sqlite3_column_int64(statement_, static_cast<int>(index))));
    return sqlite3_column_double(statement_, static_cast<int>(index));
}

PropertyValue RowReader::value(std::size_t index) const {
    return readValue(statement_, static_cast<int>(index), *properties_.at(index));
}

Results::Iterator Results::begin() const {
    snapshot_ = std::make_shared<const std::vector<Object>>(objects());
    return Iterator(snapshot_, 0);
}

Results::Iterator Results::end() const {
    return Iterator(snapshot_, snapshot_ ? snapshot_->size() : 0);
}

std::unique_ptr<NotificationToken> Results::observe(std::function<void(const ResultsChange&)> block,
                                                    std::shared_ptr<DispatchQueue> queue) const {
    store_->requireThread();
    if (store_->inWrite_) {
        throw ObjectUsageError(Kind::alreadyInWriteTransaction, "observe results outside a write transaction");
    }
    const auto& table = store_->classTable(schema_->className());
    auto observer = std::make_shared<Observer>();
    observer->coordinator = store_->coordinator_;
    observer->table = table.table;
    observer->rowsSql = "SELECT \"_seq\" FROM \"" + table.table + "\"" + whereClause() + orderClause(false);
    observer->bindings = bindings_;
    observer->wholeClass = conditions_.empty() && sorts_.empty();
    observer->block = std::move(block);
    observer->queue = queue ? std::move(queue) : DispatchQueue::main();
    {
        // Under the coordinator's lock, so no commit falls between reading the
        // results and joining the observers.
        std::lock_guard lock(observer->coordinator->mutex);
        observer->rows = store_->fetchRowIds(observer->rowsSql, observer->bindings);
        observer->coordinator->observers.push_back(observer);
    }
    deliver(observer, ResultsChange{});
    return std::unique_ptr<NotificationToken>(new NotificationToken(observer));
}

}  // namespace platform
