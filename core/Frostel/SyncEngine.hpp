#pragma once
// The sync engine: the database manager of a scope over the sync objects of the
// synced record types. On creation it connects the sync objects' pipes and asks
// for the account status; once the account allows the scope it sets up the
// cloud side (zones, the long-lived requests an earlier run left, the
// subscription) and calls its callback once. An account that is not available
// at creation does not leave the engine inert: it waits for the account-change
// notification (CKAccountChangedNotification) and sets up when the account
// becomes available. Observation of local and remote changes is started and
// stopped by the owner. Callable from any thread; the callback runs on the
// cloud's thread, completions on the main queue.
#include <functional>
#include <memory>
#include <mutex>

#include "core/Frostel/DatabaseManager.hpp"
#include "core/Frostel/Syncable.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/objectstore/Object.hpp"

namespace dorvane {

class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
public:
    using Callback = std::function<void(const std::shared_ptr<SyncEngine>&)>;
    using Completion = DatabaseManager::Completion;

    // Makes the engine and starts its set-up; the shared scope stops the process.
    static std::shared_ptr<SyncEngine> make(std::vector<std::shared_ptr<Syncable>> objects,
                                            platform::CKDatabaseScope scope, platform::CKContainer container,
                                            Callback callback);

    const std::shared_ptr<DatabaseManager>& databaseManager() const { return databaseManager_; }
    bool isReady() const;

    // Fetches the remote changes into the store; the completion gets the error of a failed pull.
    void pull(Completion completionHandler = {});
    // Every live record of every type, again.
    void pushAll();
    // Every live record of every type, and the deletions of the soft-deleted ones
    // still in the store, in one request per type; the completion
    // (main queue) once all ended, with the first error.
    void pushAll(Completion completionHandler);
    // The given records (soft-deleted ones as deletions) in one request.
    void push(const std::vector<platform::Object>& objects, Completion completionHandler = {});
    void startObservingLocalAndRemoteChanges();
    void stopObservingLocalAndRemoteChanges();
    void partiallyPauseSync();
    void resumeSync();
    // Resumes and sends every change held while paused, one request per type; the
    // completion (main queue) once all ended, with the first error.
    void resumeSync(Completion completionHandler);

private:
    SyncEngine(std::shared_ptr<DatabaseManager> manager, Callback callback);
    void checkAccount();
    void setUp(platform::CKAccountStatus status);
    bool isPrivate() const;
    struct Upload {
        std::shared_ptr<Syncable> object;
        std::vector<platform::CKRecord> records;
        std::vector<platform::CKRecordID> ids;
    };
    void sendAll(std::vector<Upload> uploads, Completion completionHandler);

    std::shared_ptr<DatabaseManager> databaseManager_;
    Callback callback_;
    mutable std::mutex mutex_;
    bool ready_ = false;
    std::unique_ptr<platform::ObservationToken> accountObserver_;
};

}  // namespace dorvane
