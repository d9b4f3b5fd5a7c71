#pragma once
// List links that arrived from the cloud before their targets. The recovery of a
// record parks each reference whose target is not stored yet; a resolution pass
// appends every target that has arrived since to its owner's list, in a write
// that tells every observer (so the owner goes to the cloud again). One entry per
// target key: a later owner waiting for the same target replaces the earlier.
// Entries live in memory only. Entries are added and resolved on the background
// worker's thread; resolvePendingElements() may be called from any thread and
// waits for the worker.
#include <map>
#include <memory>
#include <string>

#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane {

class PendingRelationships {
public:
    explicit PendingRelationships(std::string elementClassName) : elementClassName_(std::move(elementClassName)) {}
    virtual ~PendingRelationships() = default;

    const std::string& elementClassName() const { return elementClassName_; }
    // The worker-thread store owners and targets live in.
    void setStore(std::shared_ptr<platform::ObjectStore> store) { store_ = std::move(store); }
    const std::shared_ptr<platform::ObjectStore>& store() const { return store_; }

    // The list `propertyName` of `owner` should hold the element with that key.
    void addPendingElement(const platform::PropertyValue& primaryKey, const std::string& propertyName,
                           const platform::Object& owner);
    // Links what can be linked now.
    void resolvePendingElements();
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Entry {
        platform::PropertyValue targetKey;
        std::string propertyName;
        std::string ownerClassName;
        platform::PropertyValue ownerKey;
    };
    std::string elementClassName_;
    std::shared_ptr<platform::ObjectStore> store_;
    std::map<std::string, Entry> pending_;  // by the target key's description
};

template <platform::ObjectRecord Element>
class PendingRelationshipsWorker : public PendingRelationships {
public:
    PendingRelationshipsWorker() : PendingRelationships(Element::objectSchema()->className()) {}
};

}  // namespace dorvane
