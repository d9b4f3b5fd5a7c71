/*
 * Implements the record's field store and its number conversions. Fields live in one vector of key
 * and value pairs, kept in the order each key was first set and searched by a linear scan, so
 * objectForKey, setObject, isSet and allKeys all see at most one entry per key. A stored nullopt
 * marks a field set to no value: isSet counts it, while allKeys and objectForKey leave it out.
 */
#include "platform/cloudkit/CKRecord.hpp"

#include <cmath>
#include <limits>

namespace platform {

const char* const CKCurrentUserDefaultName = "__defaultOwner__";
const char* const CKRecordZoneDefaultName = "_defaultZone";

std::optional<std::int64_t> CKRecordValue::numberAsInteger() const {
    if (auto integer = getIf<std::int64_t>()) return *integer;
    if (auto real = getIf<double>()) {
        // The bounds are -2^63 and 2^63. The upper bound is excluded because 2^63 overflows int64.
        // For example, 3.0 gives 3, while 2.5, NaN or 1e19 give none.
        if (std::isfinite(*real) && std::trunc(*real) == *real && *real >= -9.2233720368547758e18 &&
            *real < 9.2233720368547758e18) {
            return static_cast<std::int64_t>(*real);
        }
    }
    return std::nullopt;
}

std::optional<double> CKRecordValue::numberAsReal() const {
    if (auto real = getIf<double>()) return *real;
    if (auto integer = getIf<std::int64_t>()) return static_cast<double>(*integer);
    return std::nullopt;
}

CKRecord::CKRecord(std::string recordType, CKRecordID recordID)
    : recordType_(std::move(recordType)), recordID_(std::move(recordID)) {}

std::optional<CKRecordValue> CKRecord::objectForKey(const std::string& key) const {
    for (const auto& [name, value] : fields_) {
        if (name == key) return value;
    }
    return std::nullopt;
}

void CKRecord::setObject(const std::string& key, std::optional<CKRecordValue> value) {
    for (auto& [name, stored] : fields_) {
        if (name == key) {
            // Replacing the value in place keeps the key at its first position, so setting a key a
            // second time leaves the order of fields() unchanged.
            stored = std::move(value);
            return;
        }
    }
    fields_.emplace_back(key, std::move(value));
}

bool CKRecord::isSet(const std::string& key) const {
    for (const auto& field : fields_) {
        if (field.first == key) return true;
    }
    return false;
}

std::vector<std::string> CKRecord::allKeys() const {
    std::vector<std::string> keys;
    for (const auto& [name, value] : fields_) {
        if (value) keys.push_back(name);
    }
    return keys;
}

void CKRecord::setServerInfo(std::string changeTag, Date created, Date modified) {
    changeTag_ = std::move(changeTag);
    created_ = created;
    modified_ = modified;
}

}  // namespace platform
