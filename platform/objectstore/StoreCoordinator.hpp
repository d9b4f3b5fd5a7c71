#pragma once
// Internal to the object store: what the handles of one file in the process share.
// The coordinator lives while a handle or an observer of the file does; it holds
// the once-per-opening state (compaction asked, schemas applied) and the observers,
// whose last results it keeps so that each commit can be turned into positions.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/objectstore/Observation.hpp"
#include "platform/objectstore/PropertyValue.hpp"

namespace platform::objectstore {

class Coordinator;

// The rows a write transaction touched in one table.
struct TableChanges {
    std::vector<std::int64_t> inserted;  // in the order inserted
    std::unordered_set<std::int64_t> updated;
    std::unordered_set<std::int64_t> deleted;
};

// Everything a write transaction touched, by table.
struct ChangeLog {
    std::unordered_map<std::string, TableChanges> tables;
    TableChanges& table(const char* name) {
        // Bulk writes hit one table row after row: skip the lookup for a repeat.
        if (last_ && lastName_ == name) return *last_;
        last_ = &tables[name];
        lastName_ = name;
        return *last_;
    }
    void clear() {
        tables.clear();
        last_ = nullptr;
        lastName_.clear();
    }

private:
    TableChanges* last_ = nullptr;
    std::string lastName_;
};

struct Observer {
    std::shared_ptr<Coordinator> coordinator;  // keeps the file's shared state while observed
    std::string table;
    std::string rowsSql;  // the results' row ids, in their order
    std::vector<PropertyValue> bindings;
    // All objects of the class in insertion order: the new rows follow from the
    // change log alone, without a query.
    bool wholeClass = false;
    std::function<void(const ResultsChange&)> block;
    std::shared_ptr<DispatchQueue> queue;
    std::atomic<bool> live{true};
    std::vector<std::int64_t> rows;  // guarded by coordinator->mutex
};

class Coordinator {
public:
    // The coordinator of a file (the key names the process and the absolute, normal
    // path), made when none is alive.
    static std::shared_ptr<Coordinator> forPath(const std::string& key);
    explicit Coordinator(std::string key) : key_(std::move(key)) {}
    ~Coordinator();

    // Serialises the first-open work (compaction, schema) of handles.
    std::mutex openMutex;
    bool compactionChecked = false;        // guarded by openMutex
    std::set<std::string> appliedSchemas;  // guarded by openMutex

    // Guards the observer list and every observer's rows; a commit holds it from
    // computing positions to posting notices, so notices keep the commit order.
    std::mutex mutex;
    std::vector<std::weak_ptr<Observer>> observers;

    void removeObserver(const Observer* observer);

private:
    std::string key_;
};

// The change between two lists of row ids, given what a commit did to the rows.
ResultsChange diffRows(const std::vector<std::int64_t>& before, const std::vector<std::int64_t>& after,
                       const TableChanges& changes);

// The same for results of a whole class in insertion order (row id order), where
// `after` follows from the change log: new rows always get ids above every row
// present when they are inserted. Costs a copy of the list and a binary search per
// changed row instead of a query and a hash per row. None when the log cannot
// tell (a row id deleted and inserted within the commit): query instead.
std::optional<ResultsChange> applyToWholeClass(const std::vector<std::int64_t>& before, const TableChanges& changes,
                                               std::vector<std::int64_t>& after);

// Queues the notice on the observer's queue; dropped there if the token went meanwhile.
void deliver(const std::shared_ptr<Observer>& observer, ResultsChange change);

}  // namespace platform::objectstore
