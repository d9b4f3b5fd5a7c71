#include "platform/cloudkit/CKOperation.hpp"

#include "platform/foundation/UUID.hpp"

namespace platform {

const char* ckOperationKindName(CKOperationKind kind) {
    switch (kind) {
        case CKOperationKind::modifyRecords:
            return "modifyRecords";
        case CKOperationKind::fetchDatabaseChanges:
            return "fetchDatabaseChanges";
        case CKOperationKind::fetchRecordZoneChanges:
            return "fetchRecordZoneChanges";
        case CKOperationKind::modifyRecordZones:
            return "modifyRecordZones";
        case CKOperationKind::modifySubscriptions:
            return "modifySubscriptions";
        case CKOperationKind::query:
            return "query";
        case CKOperationKind::fetchSubscriptions:
            return "fetchSubscriptions";
    }
    return "unknown";
}

CKOperation::CKOperation() : operationID_(UUID::make().uuidString()) {}

void CKOperation::cancel() {
    if (added_ && !finished_) cancelled_ = true;
}

CKModifyRecordsOperation::CKModifyRecordsOperation(std::vector<CKRecord> recordsToSave,
                                                   std::vector<CKRecordID> recordIDsToDelete)
    : recordsToSave(std::move(recordsToSave)), recordIDsToDelete(std::move(recordIDsToDelete)) {}

CKFetchDatabaseChangesOperation::CKFetchDatabaseChangesOperation(
    std::optional<CKServerChangeToken> previousServerChangeToken)
    : previousServerChangeToken(std::move(previousServerChangeToken)) {}

CKFetchRecordZoneChangesOperation::CKFetchRecordZoneChangesOperation(
    std::vector<CKRecordZoneID> recordZoneIDs,
    std::map<CKRecordZoneID, CKFetchRecordZoneChangesOptions> optionsByRecordZoneID)
    : recordZoneIDs(std::move(recordZoneIDs)), optionsByRecordZoneID(std::move(optionsByRecordZoneID)) {}

CKModifyRecordZonesOperation::CKModifyRecordZonesOperation(std::vector<CKRecordZone> recordZonesToSave,
                                                           std::vector<CKRecordZoneID> recordZoneIDsToDelete)
    : recordZonesToSave(std::move(recordZonesToSave)), recordZoneIDsToDelete(std::move(recordZoneIDsToDelete)) {}

std::shared_ptr<CKFetchSubscriptionsOperation> CKFetchSubscriptionsOperation::fetchAllSubscriptionsOperation() {
    return std::shared_ptr<CKFetchSubscriptionsOperation>(new CKFetchSubscriptionsOperation());
}

CKFetchSubscriptionsOperation::CKFetchSubscriptionsOperation(std::vector<std::string> subscriptionIDs)
    : subscriptionIDs(std::move(subscriptionIDs)) {}

CKModifySubscriptionsOperation::CKModifySubscriptionsOperation(std::vector<CKSubscription> subscriptionsToSave,
                                                               std::vector<std::string> subscriptionIDsToDelete)
    : subscriptionsToSave(std::move(subscriptionsToSave)),
      subscriptionIDsToDelete(std::move(subscriptionIDsToDelete)) {}

CKQueryOperation::CKQueryOperation(CKQuery query) : query(std::move(query)) {}
CKQueryOperation::CKQueryOperation(CKQueryCursor cursor) : cursor(std::move(cursor)) {}

}  // namespace platform
