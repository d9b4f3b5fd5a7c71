#pragma once
// The engine's link to one cloud database, and the operations both database
// managers share: sending records in modify requests (retried after the delay
// the cloud names, split when too large), connecting the sync objects' pipes,
// resuming the long-lived requests an earlier run left, fetching remote changes
// when "cloudKitDataDidChangeRemotely" is posted, and running queries page by
// page. A manager is held in a shared_ptr: completions hold it weakly, so a
// released manager ends every chain (retry blocks hold it until they ran).
// Callable from any thread; completions given to callers run on the main queue.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/Frostel/Syncable.hpp"
#include "platform/cloudkit/CKContainer.hpp"
#include "platform/foundation/NotificationCenter.hpp"

namespace dorvane {

class DatabaseManager : public std::enable_shared_from_this<DatabaseManager> {
public:
    using Completion = std::function<void(const std::optional<platform::CKError>&)>;
    // Records per request when a request is split.
    static constexpr std::size_t chunkSize = 300;

    virtual ~DatabaseManager();

    virtual const platform::CKDatabase& database() const = 0;
    virtual const platform::CKContainer& container() const = 0;
    virtual const std::vector<std::shared_ptr<Syncable>>& syncObjects() const = 0;
    virtual void fetchChangesInDatabase(Completion callback) = 0;

    // Sends the records and deletions in one long-lived, atomic modify request
    // with the changed-keys policy and returns at once. A request the cloud finds
    // too large is split: first into runs of 300 records, each with every id to
    // delete; a request of at most 300 records that is still too large into
    // halves, deletions included; a single item that is still too large fails.
    // The completion is called once, on the main queue, when every part has
    // ended: with no error when all succeeded, else with an error whose
    // partialErrors name each record and id that failed (a partial failure when
    // the parts failed differently). Failures are logged also without a completion.
    // In the private database the request says how far this device has fetched the
    // zones of its records (their sync objects' zone tokens, read now): a record the
    // cloud deleted after that fails with unknownItem instead of coming back.
    void syncRecordsToCloudKit(std::vector<platform::CKRecord> recordsToStore,
                               std::vector<platform::CKRecordID> recordIDsToDelete, Completion completion = {});
    // Every sync object sends its changes through syncRecordsToCloudKit and is told
    // (uploadEnded) how each request ended.
    void connectSyncObjectPipes();
    // A request of a sync object failed (main queue); the private manager makes a
    // zone the cloud lost again.
    virtual void uploadFailed(const platform::CKError& error) { (void)error; }
    // Zone and subscription set-up; the public manager has no zones.
    virtual void createCustomZonesIfAllowed() = 0;
    virtual void createDatabaseSubscriptionIfHaveNot() = 0;
    // Purges what every sync object may purge (app termination).
    void cleanUp();
    // Local observation of every sync object (each asynchronously on the main queue).
    void registerLocalDatabases();
    void unregisterLocalDatabases();
    void observeAppTermination();
    void stopObservingAppTermination();
    // Takes up the modify requests the cloud still holds for this device: each is
    // run again (or its kept result taken) and handled like a fresh request, and
    // counts as under way for the sync objects of its records. `resumed` runs on the
    // main queue once every request was taken up.
    void resumeLongLivedOperations(std::function<void()> resumed = {});
    // Each call adds one registration; each posted notification then fetches the
    // remote changes (fetchChangesInDatabase with no callback) on a utility queue.
    void observeRemoteChangeNotification();
    void stopObservingRemoteChangeNotification();
    // Runs the query for the sync object page by page; each record goes to its
    // add(). The callback (main queue) is called once after the last page, on
    // success only; a retryable failure runs the same query or cursor again.
    void excuteQueryOperation(const std::shared_ptr<platform::CKQueryOperation>& queryOperation,
                              const std::shared_ptr<Syncable>& syncObject, Completion callback);
    // One query of all records per sync object (the public database's changes).
    void runQueriesOfAllSyncObjects(Completion callback);

private:
    struct RequestGroup;
    void send(std::vector<platform::CKRecord> records, std::vector<platform::CKRecordID> ids,
              const std::shared_ptr<RequestGroup>& group);
    void handleModifyResult(const std::vector<platform::CKRecord>& records,
                            const std::vector<platform::CKRecordID>& ids, const std::optional<platform::CKError>& error,
                            const std::shared_ptr<RequestGroup>& group);
    void takeUpLongLivedOperation(const std::shared_ptr<platform::CKOperation>& operation);

    std::mutex observersMutex_;
    std::vector<std::unique_ptr<platform::ObservationToken>> remoteChangeObservers_;
    std::unique_ptr<platform::ObservationToken> terminationObserver_;
};

}  // namespace dorvane
