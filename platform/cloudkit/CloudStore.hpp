#pragma once
// Internal to the local cloud: its SQLite file. Databases are keyed by container
// and scope (and, for a private database, the user); each holds zones, records
// with their fields as JSON, tombstones of deleted records, change sequences per
// database and per zone, and subscriptions. Devices, queued push notifications
// and long-lived requests live beside them. Every change is one IMMEDIATE
// transaction, so processes writing at once wait for each other and lose
// nothing. Record names, zone names and types reach SQL only as bound values and
// never form a path. A save that says how far its device fetched a zone
// (CKModifyRecordsOperation::fetchedUpTo) does not bring back a record whose
// tombstone is newer: that item fails with unknownItem. Thread-safe (one
// connection per process, behind a mutex); a forked child opens its own. SQLite
// failures throw CKError(internalError).
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloudkit/CKContainer.hpp"
#include "platform/cloudkit/CKError.hpp"
#include "platform/cloudkit/CKOperation.hpp"

struct sqlite3;

namespace platform::cloudkit {

// Which database a request works on, and who asks.
struct DatabaseRef {
    std::string container;
    CKDatabaseScope scope;
    std::string user;    // the asking device's user
    std::string device;  // the asking device
    // "<container>|public" or "<container>|private|<user>"
    std::string key() const;
};

struct ModifyResult {
    std::vector<CKRecord> saved;
    std::vector<CKRecordID> deleted;
    std::optional<CKError> error;
};

struct DatabaseChanges {
    std::vector<CKRecordZoneID> changed;
    std::vector<CKRecordZoneID> deleted;
    CKServerChangeToken token;
};

struct ZoneChange {
    std::variant<CKRecord, std::pair<CKRecordID, std::string>> change;  // a changed record, or a deleted id and type
};

struct ZoneChanges {
    std::vector<ZoneChange> changes;
    std::optional<CKServerChangeToken> token;
    bool moreComing = false;
    std::optional<CKError> error;  // zoneNotFound, userDeletedZone, changeTokenExpired
};

struct QueryPage {
    std::vector<CKRecord> records;
    std::optional<CKQueryCursor> cursor;
    std::optional<CKError> error;
};

struct DeviceAccount {
    std::string user;
    CKAccountStatus status;
};

struct LongLivedRequest {
    std::string operationID;
    CKDatabaseScope scope;
    nlohmann::json payload;
    bool finished = false;
    std::optional<CKError> result;
};

class CloudStore {
public:
    explicit CloudStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    DeviceAccount account(const std::string& device);
    void setAccountStatus(const std::string& device, CKAccountStatus status);
    void setUser(const std::string& device, const std::string& user);

    ModifyResult modifyRecords(const DatabaseRef& database, const CKModifyRecordsOperation& operation);
    DatabaseChanges databaseChanges(const DatabaseRef& database, const std::optional<CKServerChangeToken>& token);
    // REQUIRES: the token, when given, belongs to the database (else changeTokenExpired is thrown as CKError).
    ZoneChanges zoneChanges(const DatabaseRef& database, const CKRecordZoneID& zone,
                            const std::optional<CKServerChangeToken>& token, std::size_t limit);
    std::optional<CKError> modifyZones(const DatabaseRef& database, const std::vector<CKRecordZone>& save,
                                       const std::vector<CKRecordZoneID>& remove);
    void modifySubscriptions(const DatabaseRef& database, const std::vector<CKSubscription>& save,
                             const std::vector<std::string>& remove);
    std::vector<CKSubscription> subscriptions(const DatabaseRef& database);
    QueryPage query(const DatabaseRef& database, const std::optional<CKQuery>& query,
                    const std::optional<CKQueryCursor>& cursor, std::size_t limit);

    std::vector<PlistDictionary> takeNotifications(const std::string& device, const std::string& container);

    void rememberLongLived(const std::string& device, const std::string& container, const LongLivedRequest& request);
    void finishLongLived(const std::string& operationID, const std::optional<CKError>& result);
    void forgetLongLived(const std::string& operationID);
    std::vector<LongLivedRequest> longLived(const std::string& device, const std::string& container);

    // Record coding, shared with the long-lived requests' payloads.
    nlohmann::json encodeRecord(const CKRecord& record) const;
    std::optional<CKRecord> decodeRecord(const nlohmann::json& json) const;

private:
    sqlite3* connection();          // REQUIRES: mutex_ held
    std::string cloudIdentifier();  // REQUIRES: mutex_ held
    std::filesystem::path assetFolder() const { return folder_ / "assets"; }
    nlohmann::json encodeValue(const CKRecordValue& value, bool copyAssets, std::optional<CKError>& problem) const;
    std::optional<CKRecordValue> decodeValue(const nlohmann::json& json) const;
    void notify(const DatabaseRef& database, const std::vector<std::pair<std::string, unsigned>>& recordEvents,
                bool databaseChanged);  // REQUIRES: in a transaction

    std::filesystem::path folder_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    long ownerPid_ = 0;
    std::string cloudId_;
};

}  // namespace platform::cloudkit
