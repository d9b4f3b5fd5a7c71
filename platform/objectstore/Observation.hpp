#pragma once
// Observation of query results. A change notice says which positions of the
// results a commit deleted, inserted and modified; it is delivered on the queue the
// observer chose (the main run loop by default), after the commit, for every
// commit of any handle in the process that changes the results. The token keeps
// the observation alive; releasing it ends it. Tokens may be released from any
// thread; a notice already running on another thread then finishes.
//
// Cost: the committing thread reads, inside its transaction, the row ids of every
// observed query of a class the commit changed (results of a whole class in
// insertion order are updated from the commit's log instead, without a query).
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

namespace objectstore {
struct Observer;
}

struct ResultsChange {
    enum class Kind {
        initial,  // the first notice after observe(), with no positions
        update,   // after a commit that changed the results
    };
    Kind kind = Kind::initial;
    // Positions in the results before the commit, ascending.
    std::vector<std::size_t> deletions;
    // Positions in the results after the commit, ascending.
    std::vector<std::size_t> insertions;
    // Positions in the results after the commit, ascending: objects that kept their
    // place and had a property written. An object that changed place because of a
    // sort is reported as a deletion and an insertion.
    std::vector<std::size_t> modifications;
    // The store rows of the inserted and of the modified objects, one per position
    // above: they still name the objects when later commits have moved positions
    // (ObjectStore::objectsAtRows reads them).
    std::vector<std::int64_t> insertionRows;
    std::vector<std::int64_t> modificationRows;

    bool isEmpty() const { return deletions.empty() && insertions.empty() && modifications.empty(); }
};

class NotificationToken {
public:
    ~NotificationToken() { invalidate(); }
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;

    // Ends the observation now; idempotent.
    void invalidate();

private:
    friend class Results;
    friend class ObjectStore;
    explicit NotificationToken(std::shared_ptr<objectstore::Observer> observer) : observer_(std::move(observer)) {}
    std::shared_ptr<objectstore::Observer> observer_;
};

// How a commit reaches observers. Skipped observers get no notice of this commit's
// changes, now or later (their next notice is relative to the results after it).
struct CommitOptions {
    std::vector<const NotificationToken*> withoutNotifying;
    bool notifyNoObserver = false;
};

}  // namespace platform
