#pragma once
// How a record class is rebuilt from a cloud record: a new object of the class,
// property by property from the fields of the same names, and the local primary
// key a record id stands for. A field that is missing or of the wrong kind gives
// no value: an optional property becomes absent, a list empty, and a property
// that cannot be absent keeps the value the stored object has (a record of an
// older version lacks the field; it must not reset the user's data), or the
// class default for a new object. List references to objects not stored yet are
// parked with the pending-relationships worker of their class. Runs on the
// background worker's thread with that thread's store; writes nothing.
#include <array>
#include <optional>

#include "core/Frostel/PendingRelationshipsWorker.hpp"
#include "platform/cloudkit/CKRecord.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane {

class CloudRecordRecoverable {
public:
    // The three workers of a sync object's list element types (any may be null).
    using PendingWorkers = std::array<PendingRelationships*, 3>;

    // The primary key of the record id for a class: its name as text, or as a
    // decimal integer (optional sign, digits only, 64-bit range) for an integer
    // key; none for a class without a key or a name that is not such a number.
    static std::optional<platform::PropertyValue> primaryKeyValue(const platform::CKRecordID& recordID,
                                                                  const platform::ObjectSchema& schema);
    static platform::Object recoveredObject(const platform::CKRecord& record,
                                            const std::shared_ptr<const platform::ObjectSchema>& schema,
                                            platform::ObjectStore& store, const PendingWorkers& workers);
};

}  // namespace dorvane
