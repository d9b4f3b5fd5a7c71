#include "platform/objectstore/Migration.hpp"

#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/SqliteSupport.hpp"

namespace platform {

using namespace objectstore;

namespace {
using Kind = ObjectUsageError::Kind;
}

std::shared_ptr<const ObjectSchema> Migration::oldSchema(std::string_view className) const {
    auto found = oldSchemas_.find(className);
    return found == oldSchemas_.end() ? nullptr : found->second;
}

void Migration::enumerateObjects(std::string_view className, const EnumerateBlock& block) {
    ObjectStore::ClassTable& table = store_.classTable(className);
    auto old = oldSchema(className);
    if (!old) return;
    // Both views are read before any block runs, so writes cannot disturb the walk.
    auto oldObjects = store_.fetchObjects(old, selectSql(*old) + " ORDER BY \"_seq\"", {});
    auto newObjects = store_.fetchObjects(table.schema, table.selectSql + " ORDER BY \"_seq\"", {});
    for (std::size_t index = 0; index < newObjects.size() && index < oldObjects.size(); ++index) {
        Object updated = newObjects[index];
        block(oldObjects[index], updated);
        if (updated.schema() != table.schema && !updated.objectSchema().hasSameLayout(*table.schema)) {
            throw ObjectUsageError(Kind::typeMismatch,
                                   "a migration replaced a " + table.schema->className() + " with another class");
        }
        std::vector<std::size_t> changed;
        for (std::size_t property = 0; property < table.schema->properties().size(); ++property) {
            if (updated.value(property) != newObjects[index].value(property)) changed.push_back(property);
        }
        if (!changed.empty()) store_.updateColumns(table, *newObjects[index].rowId_, changed, updated);
    }
}

}  // namespace platform
