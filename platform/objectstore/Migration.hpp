#pragma once
// What the migration block of a configuration works with: the stored objects of a
// class, each seen twice, as the older file had it and as the current schema has
// it. Exists only during the block, on the thread that opens the store.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/objectstore/Object.hpp"

namespace platform {

class ObjectStore;

class Migration {
public:
    using EnumerateBlock = std::function<void(const Object& oldObject, Object& newObject)>;

    std::uint64_t oldSchemaVersion() const { return oldSchemaVersion_; }
    // The class as the file had it, or nullptr when the file did not have it.
    std::shared_ptr<const ObjectSchema> oldSchema(std::string_view className) const;

    // Visits every stored object of the class in insertion order. `oldObject` reads
    // the fields the file had (also those the current schema removes); `newObject`
    // has the current schema, with fields new to it at their declared defaults;
    // what the block sets on `newObject` is written when the block returns. A class
    // the file did not have has no objects to visit. Throws ObjectUsageError
    // (unknownClass) for a class the configuration does not hold.
    void enumerateObjects(std::string_view className, const EnumerateBlock& block);

private:
    friend class ObjectStore;
    Migration(ObjectStore& store, std::uint64_t oldSchemaVersion,
              std::map<std::string, std::shared_ptr<const ObjectSchema>, std::less<>> oldSchemas)
        : store_(store), oldSchemaVersion_(oldSchemaVersion), oldSchemas_(std::move(oldSchemas)) {}

    ObjectStore& store_;
    std::uint64_t oldSchemaVersion_;
    std::map<std::string, std::shared_ptr<const ObjectSchema>, std::less<>> oldSchemas_;
};

}  // namespace platform
