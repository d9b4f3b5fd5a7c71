#pragma once
// The requests a database takes. Each operation is made, given its blocks, and
// added to a database (CKDatabase::add), which runs it on the cloud's own thread;
// every block of an operation is called there, one operation at a time, in the
// order they were added. An operation runs once: adding it again after it
// finished, or while it runs, does nothing. Set the blocks before adding it.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloudkit/CKError.hpp"
#include "platform/cloudkit/CKRecord.hpp"
#include "platform/cloudkit/CKServerChangeToken.hpp"
#include "platform/cloudkit/CKSubscription.hpp"
#include "platform/foundation/DispatchQueue.hpp"

namespace platform {

enum class CKDatabaseScope { public_ = 1, private_ = 2, shared = 3 };

enum class CKOperationKind {
    modifyRecords,
    fetchDatabaseChanges,
    fetchRecordZoneChanges,
    modifyRecordZones,
    modifySubscriptions,
    query,
    fetchSubscriptions,
};
const char* ckOperationKindName(CKOperationKind kind);

struct CKOperationConfiguration {
    // A long-lived request is kept by the cloud until its completion has been
    // delivered, so that a process started again can find and resume it.
    bool isLongLived = false;
};

class CKOperation : public std::enable_shared_from_this<CKOperation> {
public:
    virtual ~CKOperation() = default;
    virtual CKOperationKind kind() const = 0;

    // A fresh identifier per operation; a long-lived operation keeps it across runs.
    const std::string& operationID() const { return operationID_; }
    CKOperationConfiguration configuration;
    DispatchQoS qualityOfService = DispatchQoS::default_;

    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }
    // Cancels an added operation that has not run yet: it then ends with
    // operationCancelled. An operation never added is not affected.
    void cancel();

protected:
    CKOperation();

private:
    friend class LocalCloud;
    std::string operationID_;
    std::atomic<bool> added_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
};

// Saves records and deletes record ids, all in one transaction when atomic.
class CKModifyRecordsOperation : public CKOperation {
public:
    enum class SavePolicy {
        ifServerRecordUnchanged = 0,  // a record whose change tag is not the server's fails (serverRecordChanged)
        changedKeys = 1,              // only the set fields are written; no change tag is compared
        allKeys = 2,                  // the record replaces the server's, fields not set are erased
    };

    CKModifyRecordsOperation(std::vector<CKRecord> recordsToSave, std::vector<CKRecordID> recordIDsToDelete);
    CKOperationKind kind() const override { return CKOperationKind::modifyRecords; }

    std::vector<CKRecord> recordsToSave;
    std::vector<CKRecordID> recordIDsToDelete;
    SavePolicy savePolicy = SavePolicy::ifServerRecordUnchanged;
    bool isAtomic = true;
    // How far the saving device has fetched each zone: the zone change token of its
    // last fetch (none: it has fetched nothing of the zone). A record of a zone named
    // here that the cloud deleted after that token is not brought back by the save:
    // it fails with unknownItem, as a save of a deleted record does, so that a change
    // made before its device learned of the deletion loses to it. Zones not named are
    // not checked.
    std::map<CKRecordZoneID, std::optional<CKServerChangeToken>> fetchedUpTo;

    // The saved records as the cloud now holds them (with their change tags), the
    // deleted ids, and the error (with partialErrors for item failures).
    std::function<void(const std::vector<CKRecord>&, const std::vector<CKRecordID>&, const std::optional<CKError>&)>
        modifyRecordsCompletionBlock;
    // The newer form of the completion: only the error. Called after the block above.
    std::function<void(const std::optional<CKError>&)> modifyRecordsResultBlock;
};

// The zones of a database that changed or were deleted since a token.
class CKFetchDatabaseChangesOperation : public CKOperation {
public:
    explicit CKFetchDatabaseChangesOperation(std::optional<CKServerChangeToken> previousServerChangeToken);
    CKOperationKind kind() const override { return CKOperationKind::fetchDatabaseChanges; }

    std::optional<CKServerChangeToken> previousServerChangeToken;
    std::function<void(const CKRecordZoneID&)> recordZoneWithIDChangedBlock;
    std::function<void(const CKRecordZoneID&)> recordZoneWithIDWasDeletedBlock;
    std::function<void(const CKServerChangeToken&)> changeTokenUpdatedBlock;
    // (new token, more coming, error); no token with an error.
    std::function<void(const std::optional<CKServerChangeToken>&, bool, const std::optional<CKError>&)>
        fetchDatabaseChangesCompletionBlock;
};

struct CKFetchRecordZoneChangesOptions {
    std::optional<CKServerChangeToken> previousServerChangeToken;
    // Changes handed out per batch; 0 for all at once.
    std::size_t resultsLimit = 0;
};

// The changed records and the deletions of zones since their tokens.
class CKFetchRecordZoneChangesOperation : public CKOperation {
public:
    CKFetchRecordZoneChangesOperation(std::vector<CKRecordZoneID> recordZoneIDs,
                                      std::map<CKRecordZoneID, CKFetchRecordZoneChangesOptions> optionsByRecordZoneID);
    CKOperationKind kind() const override { return CKOperationKind::fetchRecordZoneChanges; }

    std::vector<CKRecordZoneID> recordZoneIDs;
    std::map<CKRecordZoneID, CKFetchRecordZoneChangesOptions> optionsByRecordZoneID;
    // True: batch after batch until the zone has nothing more. False: one batch per
    // zone, ending with moreComing when there is more.
    bool fetchAllChanges = true;

    std::function<void(const CKRecord&)> recordChangedBlock;
    std::function<void(const CKRecordID&, const std::string& recordType)> recordWithIDWasDeletedBlock;
    // (zone, token after the batch, client token data) between batches.
    std::function<void(const CKRecordZoneID&, const std::optional<CKServerChangeToken>&, const std::optional<Data>&)>
        recordZoneChangeTokensUpdatedBlock;
    // (zone, token, client token data, more coming, error) once per zone.
    std::function<void(const CKRecordZoneID&, const std::optional<CKServerChangeToken>&, const std::optional<Data>&,
                       bool, const std::optional<CKError>&)>
        recordZoneFetchCompletionBlock;
    std::function<void(const std::optional<CKError>&)> fetchRecordZoneChangesCompletionBlock;
};

class CKModifyRecordZonesOperation : public CKOperation {
public:
    CKModifyRecordZonesOperation(std::vector<CKRecordZone> recordZonesToSave,
                                 std::vector<CKRecordZoneID> recordZoneIDsToDelete);
    CKOperationKind kind() const override { return CKOperationKind::modifyRecordZones; }

    std::vector<CKRecordZone> recordZonesToSave;
    std::vector<CKRecordZoneID> recordZoneIDsToDelete;
    std::function<void(const std::vector<CKRecordZone>&, const std::vector<CKRecordZoneID>&,
                       const std::optional<CKError>&)>
        modifyRecordZonesCompletionBlock;
};

class CKModifySubscriptionsOperation : public CKOperation {
public:
    CKModifySubscriptionsOperation(std::vector<CKSubscription> subscriptionsToSave,
                                   std::vector<std::string> subscriptionIDsToDelete);
    CKOperationKind kind() const override { return CKOperationKind::modifySubscriptions; }

    std::vector<CKSubscription> subscriptionsToSave;
    std::vector<std::string> subscriptionIDsToDelete;
    std::function<void(const std::vector<CKSubscription>&, const std::vector<std::string>&,
                       const std::optional<CKError>&)>
        modifySubscriptionsCompletionBlock;
};

// The subscriptions the cloud holds for the database: the named ones, or all.
class CKFetchSubscriptionsOperation : public CKOperation {
public:
    // Every subscription of the database.
    static std::shared_ptr<CKFetchSubscriptionsOperation> fetchAllSubscriptionsOperation();
    explicit CKFetchSubscriptionsOperation(std::vector<std::string> subscriptionIDs);
    CKOperationKind kind() const override { return CKOperationKind::fetchSubscriptions; }

    // None: all of them.
    std::optional<std::vector<std::string>> subscriptionIDs;
    // The subscriptions found by id, and the error. A named id the cloud does not
    // hold makes a partialFailure whose partialErrors name it (as the record name of
    // the item, code unknownItem); the ones found are handed out all the same.
    std::function<void(const std::map<std::string, CKSubscription>&, const std::optional<CKError>&)>
        fetchSubscriptionCompletionBlock;

private:
    CKFetchSubscriptionsOperation() = default;
};

// The records of one type, page by page (a cursor for the next page).
class CKQueryOperation : public CKOperation {
public:
    // Records handed out per page unless resultsLimit says otherwise.
    static constexpr std::size_t defaultPageSize = 100;

    explicit CKQueryOperation(CKQuery query);
    explicit CKQueryOperation(CKQueryCursor cursor);
    CKOperationKind kind() const override { return CKOperationKind::query; }

    std::optional<CKQuery> query;
    std::optional<CKQueryCursor> cursor;
    std::size_t resultsLimit = 0;  // 0: the default page size

    std::function<void(const CKRecord&)> recordFetchedBlock;
    std::function<void(const std::optional<CKQueryCursor>&, const std::optional<CKError>&)> queryCompletionBlock;
};

}  // namespace platform
