#include "platform/objectstore/StoreCoordinator.hpp"

#include <algorithm>
#include <map>

namespace platform::objectstore {
namespace {

struct CoordinatorRegistry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Coordinator>> coordinators;
};

CoordinatorRegistry& registry() {
    static auto* instance = new CoordinatorRegistry;  // never destroyed: handles may close during exit
    return *instance;
}

// Positions (into `sequence`) of one longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& sequence) {
    std::vector<std::size_t> tails;  // index into sequence of the last element of each length
    std::vector<std::size_t> previous(sequence.size(), SIZE_MAX);
    for (std::size_t index = 0; index < sequence.size(); ++index) {
        auto place = std::lower_bound(tails.begin(), tails.end(), sequence[index],
                                      [&](std::size_t tail, std::size_t value) { return sequence[tail] < value; });
        if (place != tails.begin()) previous[index] = *(place - 1);
        if (place == tails.end()) {
            tails.push_back(index);
        } else {
            *place = index;
        }
    }
    std::vector<bool> inSequence(sequence.size(), false);
    for (std::size_t index = tails.empty() ? SIZE_MAX : tails.back(); index != SIZE_MAX; index = previous[index]) {
        inSequence[index] = true;
    }
    return inSequence;
}

}  // namespace

std::shared_ptr<Coordinator> Coordinator::forPath(const std::string& key) {
    auto& coordinators = registry();
    std::lock_guard lock(coordinators.mutex);
    auto& slot = coordinators.coordinators[key];
    if (auto existing = slot.lock()) return existing;
    auto made = std::make_shared<Coordinator>(key);
    slot = made;
    return made;
}

Coordinator::~Coordinator() {
    auto& coordinators = registry();
    std::lock_guard lock(coordinators.mutex);
    auto found = coordinators.coordinators.find(key_);
    // A new coordinator may already stand in the slot when this one ends late.
    if (found != coordinators.coordinators.end() && found->second.expired()) coordinators.coordinators.erase(found);
}

void Coordinator::removeObserver(const Observer* observer) {
    std::lock_guard lock(mutex);
    std::erase_if(observers, [&](const std::weak_ptr<Observer>& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == observer;
    });
}

ResultsChange diffRows(const std::vector<std::int64_t>& before, const std::vector<std::int64_t>& after,
                       const TableChanges& changes) {
    ResultsChange change;
    change.kind = ResultsChange::Kind::update;
    std::unordered_map<std::int64_t, std::size_t> oldPosition;
    oldPosition.reserve(before.size());
    for (std::size_t index = 0; index < before.size(); ++index) oldPosition.emplace(before[index], index);

    // Rows in both lists, in their new order. A row id deleted by the commit and
    // present again names a new row that reuses the id.
    std::vector<std::size_t> keptOld;
    std::vector<std::size_t> keptNew;
    std::vector<bool> oldKept(before.size(), false);
    for (std::size_t index = 0; index < after.size(); ++index) {
        auto found = oldPosition.find(after[index]);
        if (found == oldPosition.end() || changes.deleted.count(after[index])) continue;
        keptOld.push_back(found->second);
        keptNew.push_back(index);
        oldKept[found->second] = true;
    }
    // Rows that kept their relative order stayed; the others moved (a sort key changed).
    std::vector<bool> stayed = longestIncreasing(keptOld);
    std::vector<bool> newStayed(after.size(), false);
    for (std::size_t kept = 0; kept < keptOld.size(); ++kept) {
        if (stayed[kept]) {
            newStayed[keptNew[kept]] = true;
        } else {
            oldKept[keptOld[kept]] = false;
        }
    }
    for (std::size_t index = 0; index < before.size(); ++index) {
        if (!oldKept[index]) change.deletions.push_back(index);
    }
    for (std::size_t index = 0; index < after.size(); ++index) {
        if (!newStayed[index]) {
            change.insertions.push_back(index);
        } else if (changes.updated.count(after[index])) {
            change.modifications.push_back(index);
        }
    }
    return change;
}

std::optional<ResultsChange> applyToWholeClass(const std::vector<std::int64_t>& before, const TableChanges& changes,
                                               std::vector<std::int64_t>& after) {
    // A row id both inserted and deleted within the commit is ambiguous without the
    // order of the two: leave it to a query.
    for (std::int64_t row : changes.inserted) {
        if (changes.deleted.count(row)) return std::nullopt;
    }
    ResultsChange change;
    change.kind = ResultsChange::Kind::update;
    for (std::int64_t row : changes.deleted) {
        auto found = std::lower_bound(before.begin(), before.end(), row);
        if (found != before.end() && *found == row) change.deletions.push_back(found - before.begin());
    }
    std::sort(change.deletions.begin(), change.deletions.end());
    after.clear();
    after.reserve(before.size() + changes.inserted.size());
    std::size_t from = 0;
    for (std::size_t deleted : change.deletions) {
        after.insert(after.end(), before.begin() + from, before.begin() + deleted);
        from = deleted + 1;
    }
    after.insert(after.end(), before.begin() + from, before.end());
    std::size_t kept = after.size();
    after.insert(after.end(), changes.inserted.begin(), changes.inserted.end());
    std::sort(after.begin() + kept, after.end());
    for (std::size_t index = kept; index < after.size(); ++index) change.insertions.push_back(index);
    for (std::int64_t row : changes.updated) {
        auto found = std::lower_bound(after.begin(), after.begin() + kept, row);
        if (found != after.begin() + kept && *found == row) change.modifications.push_back(found - after.begin());
    }
    std::sort(change.modifications.begin(), change.modifications.end());
    return change;
}

void deliver(const std::shared_ptr<Observer>& observer, ResultsChange change) {
    observer->queue->async([observer, change = std::move(change)] {
        if (observer->live.load()) observer->block(change);
    });
}

}  // namespace platform::objectstore

namespace platform {

void NotificationToken::invalidate() {
    if (!observer_) return;
    observer_->live.store(false);
    observer_->coordinator->removeObserver(observer_.get());
    observer_.reset();
}

}  // namespace platform
