#pragma once
// Blocking forms of the cloud's operations for tests: each adds one operation
// and waits for its completion on the cloud's thread.
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cloudkit/CKContainer.hpp"

namespace cloudtest {

inline const char* const containerID = "iCloud.app.dorvane";

inline platform::CKDatabase privateDB() {
    return platform::CKContainer(containerID).privateCloudDatabase();
}
inline platform::CKDatabase publicDB() {
    return platform::CKContainer(containerID).publicCloudDatabase();
}

struct Modified {
    std::vector<platform::CKRecord> saved;
    std::vector<platform::CKRecordID> deleted;
    std::optional<platform::CKError> error;
};

inline Modified modify(const platform::CKDatabase& database, std::vector<platform::CKRecord> records,
                       std::vector<platform::CKRecordID> ids = {},
                       platform::CKModifyRecordsOperation::SavePolicy policy =
                           platform::CKModifyRecordsOperation::SavePolicy::changedKeys) {
    auto operation = std::make_shared<platform::CKModifyRecordsOperation>(std::move(records), std::move(ids));
    operation->savePolicy = policy;
    std::promise<Modified> done;
    operation->modifyRecordsCompletionBlock = [&](const auto& saved, const auto& deleted, const auto& error) {
        done.set_value({saved, deleted, error});
    };
    database.add(operation);
    return done.get_future().get();
}

inline std::optional<platform::CKError> createZones(const platform::CKDatabase& database,
                                                    const std::vector<std::string>& names,
                                                    const std::vector<std::string>& deleted = {}) {
    std::vector<platform::CKRecordZone> zones;
    for (const auto& name : names) zones.push_back({platform::CKRecordZoneID{name}});
    std::vector<platform::CKRecordZoneID> ids;
    for (const auto& name : deleted) ids.push_back(platform::CKRecordZoneID{name});
    auto operation = std::make_shared<platform::CKModifyRecordZonesOperation>(zones, ids);
    std::promise<std::optional<platform::CKError>> done;
    operation->modifyRecordZonesCompletionBlock = [&](const auto&, const auto&, const auto& error) {
        done.set_value(error);
    };
    database.add(operation);
    return done.get_future().get();
}

struct ZoneFetch {
    std::vector<platform::CKRecord> changed;
    std::vector<platform::CKRecordID> deleted;
    std::optional<platform::CKServerChangeToken> token;
    bool moreComing = false;
    std::optional<platform::CKError> zoneError;
    std::optional<platform::CKError> error;
};

inline ZoneFetch fetchZone(const platform::CKDatabase& database, const std::string& zone,
                           std::optional<platform::CKServerChangeToken> token, std::size_t limit = 0,
                           bool fetchAll = true) {
    platform::CKRecordZoneID zoneID{zone};
    platform::CKFetchRecordZoneChangesOptions options;
    options.previousServerChangeToken = std::move(token);
    options.resultsLimit = limit;
    auto operation = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
        std::vector<platform::CKRecordZoneID>{zoneID},
        std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{{zoneID, options}});
    operation->fetchAllChanges = fetchAll;
    ZoneFetch result;
    std::promise<void> done;
    operation->recordChangedBlock = [&](const platform::CKRecord& record) { result.changed.push_back(record); };
    operation->recordWithIDWasDeletedBlock = [&](const platform::CKRecordID& id, const std::string&) {
        result.deleted.push_back(id);
    };
    operation->recordZoneFetchCompletionBlock = [&](const auto&, const auto& newToken, const auto&, bool more,
                                                    const auto& error) {
        result.token = newToken;
        result.moreComing = more;
        result.zoneError = error;
    };
    operation->fetchRecordZoneChangesCompletionBlock = [&](const auto& error) {
        result.error = error;
        done.set_value();
    };
    database.add(operation);
    done.get_future().get();
    return result;
}

inline platform::CKRecord pickup(const std::string& name, const std::string& zone = "PickupsZone") {
    platform::CKRecord record("Pickup", platform::CKRecordID{name, platform::CKRecordZoneID{zone}});
    record.setObject("id", platform::CKRecordValue(name));
    record.setObject("deviceId", platform::CKRecordValue("DEVICE-A"));
    return record;
}

}  // namespace cloudtest
