#pragma once
// The objects of one class that match a query, in a defined order: insertion order,
// or the chained sorts with the last sort applied leading and insertion order
// breaking ties. Results are live: every read runs the query against the latest
// state of the file. Building results (filter, sorted) runs nothing. Results belong
// to the thread of their store handle (ObjectUsageError wrongThread elsewhere).
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/objectstore/Object.hpp"
#include "platform/objectstore/Observation.hpp"
#include "platform/objectstore/Predicate.hpp"

struct sqlite3_stmt;

namespace platform {

class ObjectStore;

// One row of a read of chosen properties (Results::forEachRow). Each accessor reads
// the value as objects() would (a missing required value as its type's empty
// value; absent only for an optional property) without making an Object. Throws
// ObjectUsageError (typeMismatch) when the property is not of the kind asked for.
// Valid only during the call it is handed to.
class RowReader {
public:
    // A date property.
    std::optional<Date> date(std::size_t index) const;
    // A string property; the view lasts until the call returns.
    std::optional<std::string_view> text(std::size_t index) const;
    // A boolean property.
    std::optional<bool> boolean(std::size_t index) const;
    // An integer or double property, as Object::get<double> reads it.
    std::optional<double> number(std::size_t index) const;
    // Any property, as Object::value gives it.
    PropertyValue value(std::size_t index) const;

private:
    friend class Results;
    RowReader(sqlite3_stmt* statement, const std::vector<const Property*>& properties)
        : statement_(statement), properties_(properties) {}
    const Property& property(std::size_t index, bool (*matches)(const Property&)) const;
    bool isNull(std::size_t index) const;

    sqlite3_stmt* statement_;
    const std::vector<const Property*>& properties_;
};

class Results {
public:
    // The results narrowed by a predicate (see Predicate.hpp), ANDed with earlier
    // filters; each "%@" takes the next argument: a text, Date, integer, double,
    // bool, or a list of texts or integers for "in". Throws ObjectUsageError when
    // the predicate does not fit the class or its arguments.
    template <class... Arguments>
    Results filter(PredicateFormat format, Arguments&&... arguments) const {
        return filterWithArguments(format, {PropertyValue(std::forward<Arguments>(arguments))...});
    }
    Results filterWithArguments(PredicateFormat format, std::vector<PropertyValue> arguments) const;
    // The results ordered by a property, before every earlier sort. Throws
    // ObjectUsageError for an unknown or list property.
    Results sorted(std::string_view property, bool ascending = true) const;

    std::size_t count() const;
    bool isEmpty() const { return count() == 0; }
    // The largest present value of an integer, double or date property; none when
    // no object matches or none has a value.
    std::optional<PropertyValue> max(std::string_view property) const;
    std::optional<PropertyValue> min(std::string_view property) const;
    std::optional<Object> first() const;
    std::optional<Object> last() const;
    // Throws std::out_of_range past the end.
    Object at(std::size_t index) const;
    // Every matching object, read now.
    std::vector<Object> objects() const;
    // One property of every matching object, in order (cheaper than objects()).
    std::vector<PropertyValue> values(std::string_view property) const;
    // Some properties of every matching object, in order, one row at a time, read
    // straight from the query: for many rows of which a few fields are needed. The
    // reader's index is the position in `properties`. Throws ObjectUsageError for
    // an unknown property; an error of the file may come after some rows.
    void forEachRow(const std::vector<std::string_view>& properties,
                    const std::function<void(const RowReader&)>& take) const;
    template <ObjectRecord T>
    std::vector<T> records() const {
        std::vector<T> records;
        for (const Object& object : objects()) records.push_back(T::fromObject(object));
        return records;
    }

    // Iteration runs the query once and walks what it read, so writing while
    // iterating is safe.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Object;
        using difference_type = std::ptrdiff_t;
        using pointer = const Object*;
        using reference = const Object&;
        Iterator() = default;
        reference operator*() const { return (*objects_)[index_]; }
        pointer operator->() const { return &(*objects_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        friend class Results;
        Iterator(std::shared_ptr<const std::vector<Object>> objects, std::size_t index)
            : objects_(std::move(objects)), index_(index) {}
        std::shared_ptr<const std::vector<Object>> objects_;
        std::size_t index_ = 0;
    };
    // begin() reads the objects; end() marks the end of what the latest begin() read
    // (REQUIRES: begin() was called first, as a range-for does).
    Iterator begin() const;
    Iterator end() const;

    // Observes the results: `block` is called on `queue` (the main run loop when
    // none) with an initial notice and then after each commit of the process that
    // changes them. REQUIRES: called outside a write transaction; `block` reads the
    // results only on a thread where their handle may be used (the queue the handle
    // was opened on). Keep the token to keep observing.
    [[nodiscard]] std::unique_ptr<NotificationToken> observe(std::function<void(const ResultsChange&)> block,
                                                             std::shared_ptr<DispatchQueue> queue = nullptr) const;

    const ObjectSchema& objectSchema() const { return *schema_; }
    ObjectStore& store() const { return *store_; }

private:
    friend class ObjectStore;
    struct Sort {
        std::string property;
        bool ascending;
    };
    Results(std::shared_ptr<ObjectStore> store, std::shared_ptr<const ObjectSchema> schema)
        : store_(std::move(store)), schema_(std::move(schema)) {}

    std::string whereClause() const;
    std::string orderClause(bool reversed) const;
    std::optional<PropertyValue> aggregate(const char* function, std::string_view property) const;
    std::vector<Object> fetch(const std::string& suffix, const std::vector<PropertyValue>& extra = {}) const;

    std::shared_ptr<ObjectStore> store_;
    std::shared_ptr<const ObjectSchema> schema_;
    std::vector<std::string> conditions_;
    std::vector<PropertyValue> bindings_;
    std::vector<Sort> sorts_;  // in the order applied
    mutable std::shared_ptr<const std::vector<Object>> snapshot_;
};

}  // namespace platform
