#pragma once
// The cloud's records: a record type, a record id (a name inside a zone), typed
// fields and the change tag the cloud gave the version it holds. A field is
// either unset, set to a value, or set to no value; saving with the changed-keys
// policy writes the set fields only, and a field set to no value erases it.
// Plain values, safe to copy between threads.
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace platform {

// The owner name that stands for the signed-in user.
extern const char* const CKCurrentUserDefaultName;
// The zone every database has without creating it.
extern const char* const CKRecordZoneDefaultName;

struct CKRecordZoneID {
    std::string zoneName;
    std::string ownerName = CKCurrentUserDefaultName;

    static CKRecordZoneID defaultZone() { return {CKRecordZoneDefaultName, CKCurrentUserDefaultName}; }
    auto operator<=>(const CKRecordZoneID&) const = default;
};

struct CKRecordID {
    std::string recordName;
    CKRecordZoneID zoneID = CKRecordZoneID::defaultZone();

    auto operator<=>(const CKRecordID&) const = default;
};

struct CKRecordZone {
    CKRecordZoneID zoneID;
    bool operator==(const CKRecordZone&) const = default;
};

struct CKReference {
    enum class Action { none = 0, deleteSelf = 1 };
    CKRecordID recordID;
    Action action = Action::none;
    bool operator==(const CKReference&) const = default;
};

// A file attached to a record. Saving copies the file into the cloud; a fetched
// asset names the cloud's copy, which the receiver copies where it keeps files.
struct CKAsset {
    std::optional<std::filesystem::path> fileURL;
    bool operator==(const CKAsset&) const = default;
};

// One field value: a number (integer or double), text, date, bytes, reference,
// asset, or a list of one of those kinds.
class CKRecordValue {
public:
    using Storage = std::variant<std::int64_t, double, std::string, Date, Data, CKReference, CKAsset,
                                 std::vector<std::int64_t>, std::vector<double>, std::vector<std::string>,
                                 std::vector<Date>, std::vector<Data>, std::vector<CKReference>>;

    template <class T>
    requires std::constructible_from<Storage, T> CKRecordValue(T value) : storage_(std::move(value)) {}
    CKRecordValue(bool value) : storage_(std::int64_t{value ? 1 : 0}) {}
    CKRecordValue(int value) : storage_(std::int64_t{value}) {}
    CKRecordValue(const char* value) : storage_(std::string(value)) {}

    const Storage& storage() const { return storage_; }
    template <class T>
    const T* getIf() const {
        return std::get_if<T>(&storage_);
    }
    // A number, read as the platform's number object converts it: an integer, or a
    // double that holds a whole number in range.
    std::optional<std::int64_t> numberAsInteger() const;
    std::optional<double> numberAsReal() const;

    bool operator==(const CKRecordValue&) const = default;

private:
    Storage storage_;
};

class CKRecord {
public:
    CKRecord(std::string recordType, CKRecordID recordID);

    const std::string& recordType() const { return recordType_; }
    const CKRecordID& recordID() const { return recordID_; }

    // The field's value; none when it is unset or set to no value.
    std::optional<CKRecordValue> objectForKey(const std::string& key) const;
    // Sets the field; std::nullopt sets it to no value (which erases it on save).
    void setObject(const std::string& key, std::optional<CKRecordValue> value);
    // Whether the field is set (to a value or to no value).
    bool isSet(const std::string& key) const;
    // The set fields, in the order they were first set.
    const std::vector<std::pair<std::string, std::optional<CKRecordValue>>>& fields() const { return fields_; }
    // The keys of the fields with a value.
    std::vector<std::string> allKeys() const;

    // Given by the cloud on save and fetch; none for a record made locally.
    const std::optional<std::string>& recordChangeTag() const { return changeTag_; }
    std::optional<Date> creationDate() const { return created_; }
    std::optional<Date> modificationDate() const { return modified_; }
    // For the cloud when it hands records out.
    void setServerInfo(std::string changeTag, Date created, Date modified);

    bool operator==(const CKRecord&) const = default;

private:
    std::string recordType_;
    CKRecordID recordID_;
    std::vector<std::pair<std::string, std::optional<CKRecordValue>>> fields_;
    std::optional<std::string> changeTag_;
    std::optional<Date> created_;
    std::optional<Date> modified_;
};

}  // namespace platform
