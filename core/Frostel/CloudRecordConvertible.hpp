#pragma once
// How a record of the object store becomes a cloud record: its record type (the
// class name), its zone (the class name followed by "sZone" in the private
// database, the default zone in the public one), its record id (the primary key
// as text) and its fields (one per persisted property). A record class takes
// part by adopting the interface (adopt(), done once per process for the synced
// classes Device, Tag, Focus, Pickup and Walk) and, for soft deletion, having a
// boolean "isDeleted". Stateless apart from the registry of adopting classes;
// callable from any thread, on objects the caller may read.
//
// Mistakes of a record class (no primary key, a key that is neither text nor
// integer, an unsupported database scope) stop the process with a message.
#include <string>

#include "platform/cloudkit/CKOperation.hpp"
#include "platform/cloudkit/CKRecord.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane {

// Logs the message and stops the process: the programming errors of a record class.
[[noreturn]] void frostelFatalError(const std::string& message);

class CloudRecordConvertible {
public:
    // Makes the class a syncable record class of that database scope.
    static void adopt(const std::string& className,
                      platform::CKDatabaseScope scope = platform::CKDatabaseScope::private_);
    static bool adopts(const std::string& className);
    // The scope a class adopted with; private for any other.
    static platform::CKDatabaseScope databaseScope(const std::string& className);

    // The class name.
    static std::string recordType(const platform::ObjectSchema& schema) { return schema.className(); }
    // Private: the zone "<recordType>sZone" of the current user; public: the default
    // zone; any other scope stops the process ("Shared Database is not supported now").
    static platform::CKRecordZoneID zoneID(const std::string& recordType, platform::CKDatabaseScope scope);
    static platform::CKRecordZoneID zoneID(const platform::ObjectSchema& schema);
    // The primary key as text (integers in decimal) in the class's zone.
    static platform::CKRecordID recordID(const platform::Object& object);
    // Whether the object has a key a record can be named by (present and, as text,
    // not empty). A stored row without one is damage, not a class's mistake: the
    // sync objects remove it before they convert anything.
    static bool hasRecordName(const platform::Object& object);
    // The cloud record of the object: every persisted property as the field of its
    // name. Absent optional values and emptied lists are sent too (as no value and
    // as an empty list), so that the cloud learns of them. A list of links becomes
    // references to the private zones of the target class; with a store, linked
    // objects that are missing or soft-deleted are left out. Writes nothing.
    static platform::CKRecord record(const platform::Object& object, platform::ObjectStore* store = nullptr);

    template <platform::ObjectRecord T>
    static platform::CKRecord record(const T& value) {
        return record(value.toObject());
    }
    template <platform::ObjectRecord T>
    static platform::CKRecordID recordID(const T& value) {
        return recordID(value.toObject());
    }
};

}  // namespace dorvane
