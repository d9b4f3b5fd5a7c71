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
//
// What comes from the cloud is outside data: refusal() tells whether a record can
// stand for an object of the class at all, before it is recovered. It wants the
// key field present, of the key's kind and equal to the record's name (the name is
// the object's identity: a record named X that says it is Y would overwrite Y),
// every field that has a value of its property's kind as the recovery reads it
// (a number for a boolean is 0 or 1, a real is finite, a date lies between 2001
// and a day after now, texts are UTF-8 and at most maxTextBytes, bytes at most maxDataBytes,
// lists at most maxListCount elements), and then the checks a record class added
// for its own ranges (setObjectCheck). A field that is missing or set to no value
// is not refused: a record of an older version lacks it.
#include <array>
#include <functional>
#include <optional>
#include <string>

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
    // Bounds of a field's value.
    static constexpr std::size_t maxTextBytes = 4096;
    static constexpr std::size_t maxDataBytes = 256 * 1024;
    static constexpr std::size_t maxListCount = 4096;

    // Why the record cannot become an object of the class; none when it can.
    static std::optional<std::string> refusal(const platform::CKRecord& record, const platform::ObjectSchema& schema);
    // Why a recovered object is out of its class's ranges; none when it is not (or
    // the class added no check).
    static std::optional<std::string> objectRefusal(const platform::Object& object);
    // A check of the recovered objects of a class: a reason to refuse it, or none.
    using ObjectCheck = std::function<std::optional<std::string>(const platform::Object&)>;
    static void setObjectCheck(const std::string& className, ObjectCheck check);

    static platform::Object recoveredObject(const platform::CKRecord& record,
                                            const std::shared_ptr<const platform::ObjectSchema>& schema,
                                            platform::ObjectStore& store, const PendingWorkers& workers);
};

}  // namespace dorvane
