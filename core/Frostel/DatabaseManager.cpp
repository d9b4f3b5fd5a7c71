#include "core/Frostel/DatabaseManager.hpp"

#include <algorithm>
#include <atomic>

#include "core/Frostel/ErrorHandler.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {

using platform::CKError;
using platform::CKErrorCode;
using platform::CKItemError;
using platform::CKRecord;
using platform::CKRecordID;

// The parts of one request to the caller: the completion runs once, after the last part.
struct DatabaseManager::RequestGroup {
    explicit RequestGroup(Completion completion) : completion(std::move(completion)) {}

    void addParts(std::size_t count) {
        std::lock_guard lock(mutex);
        outstanding += count;
    }

    void finishPart(const std::optional<CKError>& error, const std::vector<CKRecord>& records,
                    const std::vector<CKRecordID>& ids) {
        std::optional<CKError> result;
        {
            std::lock_guard lock(mutex);
            if (error) {
                int code = error->isCloudKitError() ? error->code() : static_cast<int>(CKErrorCode::internalError);
                if (!firstCode) {
                    firstCode = code;
                    message = error->message();
                } else if (*firstCode != code) {
                    mixed = true;
                }
                if (!error->partialErrors.empty()) {
                    itemErrors.insert(itemErrors.end(), error->partialErrors.begin(), error->partialErrors.end());
                } else {
                    for (const auto& record : records) {
                        itemErrors.push_back({record.recordID(), static_cast<CKErrorCode>(code), error->message()});
                    }
                    for (const auto& id : ids)
                        itemErrors.push_back({id, static_cast<CKErrorCode>(code), error->message()});
                }
            }
            if (--outstanding > 0) return;
            if (firstCode) {
                result = CKError(mixed ? CKErrorCode::partialFailure : static_cast<CKErrorCode>(*firstCode), message);
                result->partialErrors = itemErrors;
            }
        }
        if (result) log().error("☁️ Sending records to the cloud failed: " + result->description());
        if (completion) {
            platform::DispatchQueue::main()->async([completion = completion, result] { completion(result); });
        }
    }

    Completion completion;
    // How far this device had fetched the zones of the records when the request was
    // made: every part and retry carries it, so that a deletion fetched meanwhile
    // still wins over the state read before it.
    std::map<platform::CKRecordZoneID, std::optional<platform::CKServerChangeToken>> fetchedUpTo;
    std::mutex mutex;
    std::size_t outstanding = 1;
    std::optional<int> firstCode;
    bool mixed = false;
    std::string message;
    std::vector<CKItemError> itemErrors;
};

DatabaseManager::~DatabaseManager() = default;

void DatabaseManager::syncRecordsToCloudKit(std::vector<CKRecord> recordsToStore,
                                            std::vector<CKRecordID> recordIDsToDelete, Completion completion) {
    auto group = std::make_shared<RequestGroup>(std::move(completion));
    // A record the cloud deleted after this device last fetched its zone is not
    // brought back: the device changed it before it learned of the deletion.
    if (database().databaseScope() == platform::CKDatabaseScope::private_) {
        for (const auto& syncObject : syncObjects()) {
            auto zone = syncObject->zoneID();
            if (group->fetchedUpTo.count(zone)) continue;
            bool carried = std::any_of(recordsToStore.begin(), recordsToStore.end(),
                                       [&](const CKRecord& record) { return record.recordID().zoneID == zone; });
            if (carried) group->fetchedUpTo[zone] = syncObject->zoneChangesToken();
        }
    }
    send(std::move(recordsToStore), std::move(recordIDsToDelete), group);
}

void DatabaseManager::send(std::vector<CKRecord> records, std::vector<CKRecordID> ids,
                           const std::shared_ptr<RequestGroup>& group) {
    auto operation = std::make_shared<platform::CKModifyRecordsOperation>(records, ids);
    operation->configuration.isLongLived = true;
    operation->savePolicy = platform::CKModifyRecordsOperation::SavePolicy::changedKeys;
    operation->isAtomic = true;
    operation->fetchedUpTo = group->fetchedUpTo;
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    operation->modifyRecordsCompletionBlock = [weak, records = std::move(records), ids = std::move(ids), group](
                                                  const auto&, const auto&, const std::optional<CKError>& error) {
        auto self = weak.lock();
        if (!self) return;
        self->handleModifyResult(records, ids, error, group);
    };
    database().add(operation);
}

void DatabaseManager::handleModifyResult(const std::vector<CKRecord>& records, const std::vector<CKRecordID>& ids,
                                         const std::optional<CKError>& error,
                                         const std::shared_ptr<RequestGroup>& group) {
    auto outcome = ErrorHandler::outcome(error);
    switch (outcome.kind()) {
        case ErrorHandler::Outcome::Kind::success:
            group->finishPart(std::nullopt, records, ids);
            return;
        case ErrorHandler::Outcome::Kind::retry:
            ErrorHandler::retry(outcome.afterSeconds(),
                                [self = shared_from_this(), records, ids, group] { self->send(records, ids, group); });
            return;
        case ErrorHandler::Outcome::Kind::chunk: {
            if (records.size() > chunkSize) {
                // Runs of 300 records in order, each with every id to delete.
                std::size_t parts = (records.size() + chunkSize - 1) / chunkSize;
                group->addParts(parts - 1);
                for (std::size_t start = 0; start < records.size(); start += chunkSize) {
                    auto end =
                        records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), start + chunkSize));
                    send(std::vector<CKRecord>(records.begin() + static_cast<std::ptrdiff_t>(start), end), ids, group);
                }
                return;
            }
            std::size_t items = records.size() + ids.size();
            if (items > 1) {
                // Still too large (by its deletions, or by size): halves of the items.
                std::size_t half = items / 2;
                std::size_t recordsFirst = std::min(half, records.size());
                std::size_t idsFirst = half - recordsFirst;
                auto recordSplit = records.begin() + static_cast<std::ptrdiff_t>(recordsFirst);
                auto idSplit = ids.begin() + static_cast<std::ptrdiff_t>(idsFirst);
                group->addParts(1);
                send(std::vector<CKRecord>(records.begin(), recordSplit), std::vector<CKRecordID>(ids.begin(), idSplit),
                     group);
                send(std::vector<CKRecord>(recordSplit, records.end()), std::vector<CKRecordID>(idSplit, ids.end()),
                     group);
                return;
            }
            // One item the cloud cannot take, however it is sent.
            group->finishPart(error, records, ids);
            return;
        }
        case ErrorHandler::Outcome::Kind::recoverableError:
        case ErrorHandler::Outcome::Kind::fail:
            group->finishPart(error, records, ids);
            return;
    }
}

void DatabaseManager::connectSyncObjectPipes() {
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    for (const auto& syncObject : syncObjects()) {
        std::weak_ptr<Syncable> weakObject = syncObject;
        syncObject->setPipeToEngine([weak, weakObject](std::vector<CKRecord> records, std::vector<CKRecordID> ids) {
            auto self = weak.lock();
            if (!self) return;
            std::vector<CKRecordID> saved;
            for (const auto& record : records) saved.push_back(record.recordID());
            // The sync object learns how its upload ended, so that it can keep what failed.
            if (auto object = weakObject.lock()) object->uploadStarted(saved, ids);
            self->syncRecordsToCloudKit(std::move(records), ids,
                                        [weak, weakObject, saved, ids](const std::optional<CKError>& error) {
                                            if (auto object = weakObject.lock()) object->uploadEnded(saved, ids, error);
                                            if (auto self = weak.lock(); self && error) self->uploadFailed(*error);
                                        });
        });
    }
}

void DatabaseManager::cleanUp() {
    for (const auto& syncObject : syncObjects()) syncObject->cleanUp();
}

void DatabaseManager::registerLocalDatabases() {
    for (const auto& syncObject : syncObjects()) {
        platform::DispatchQueue::main()->async([syncObject] { syncObject->registerLocalDatabase(); });
    }
}

void DatabaseManager::unregisterLocalDatabases() {
    for (const auto& syncObject : syncObjects()) {
        platform::DispatchQueue::main()->async([syncObject] { syncObject->unregisterLocalDatabase(); });
    }
}

void DatabaseManager::observeAppTermination() {
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "UIApplicationWillTerminateNotification", nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->cleanUp();
        });
    std::lock_guard lock(observersMutex_);
    terminationObserver_ = std::move(token);
}

void DatabaseManager::stopObservingAppTermination() {
    std::unique_ptr<platform::ObservationToken> ended;
    std::lock_guard lock(observersMutex_);
    ended.swap(terminationObserver_);
}

void DatabaseManager::resumeLongLivedOperations(std::function<void()> resumed) {
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    auto announce = [resumed] {
        if (resumed) platform::DispatchQueue::main()->async(resumed);
    };
    container().fetchAllLongLivedOperationIDs([weak, announce](const auto& ids, const auto& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error || !ids || ids->empty()) {
            announce();
            return;
        }
        // `announce` once every request was taken up (or could not be fetched).
        auto left = std::make_shared<std::atomic<std::size_t>>(ids->size());
        for (const auto& id : *ids) {
            self->container().fetchLongLivedOperation(id,
                                                      [weak, announce, left](const auto& operation, const auto& error) {
                                                          if (auto self = weak.lock(); self && !error)
                                                              self->takeUpLongLivedOperation(operation);
                                                          if (--*left == 0) announce();
                                                      });
        }
    });
}

void DatabaseManager::takeUpLongLivedOperation(const std::shared_ptr<platform::CKOperation>& operation) {
    auto modify = std::dynamic_pointer_cast<platform::CKModifyRecordsOperation>(operation);
    if (!modify) return;
    // The records' sync objects count the request as under way, as one of their own:
    // a change of its records waits for it, and what fails goes again in its current
    // state.
    struct Share {
        std::weak_ptr<Syncable> object;
        std::vector<CKRecordID> saved, deleted;
    };
    std::vector<Share> shares;
    for (const auto& syncObject : syncObjects()) {
        Share share{syncObject, {}, {}};
        for (const auto& record : modify->recordsToSave) {
            if (record.recordID().zoneID == syncObject->zoneID()) share.saved.push_back(record.recordID());
        }
        for (const auto& id : modify->recordIDsToDelete) {
            if (id.zoneID == syncObject->zoneID()) share.deleted.push_back(id);
        }
        if (share.saved.empty() && share.deleted.empty()) continue;
        syncObject->uploadStarted(share.saved, share.deleted);
        shares.push_back(std::move(share));
    }
    // The request's first completion is gone with the process that made it; its
    // outcome is handled like that of a fresh request.
    auto group = std::make_shared<RequestGroup>([shares](const std::optional<CKError>& error) {
        for (const auto& share : shares) {
            if (auto object = share.object.lock()) object->uploadEnded(share.saved, share.deleted, error);
        }
    });
    group->fetchedUpTo = modify->fetchedUpTo;
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    modify->modifyRecordsResultBlock = {};
    modify->modifyRecordsCompletionBlock = [weak, records = modify->recordsToSave, ids = modify->recordIDsToDelete,
                                            group](const auto&, const auto&, const auto& error) {
        if (auto self = weak.lock()) self->handleModifyResult(records, ids, error, group);
    };
    if (!modify->isFinished()) modify->cancel();
    if (platform::SystemInfo::isAtLeast(15)) {
        database().add(modify);
    } else {
        container().add(modify);
    }
}

void DatabaseManager::observeRemoteChangeNotification() {
    static const auto utility =
        platform::DispatchQueue::make("app.dorvane.frostel.remoteChanges", platform::DispatchQoS::utility);
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        Notifications(Notifications::cloudKitDataDidChangeRemotely).name(), nullptr,
        [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            utility->async([self] { self->fetchChangesInDatabase({}); });
        });
    std::lock_guard lock(observersMutex_);
    remoteChangeObservers_.push_back(std::move(token));
}

void DatabaseManager::stopObservingRemoteChangeNotification() {
    std::vector<std::unique_ptr<platform::ObservationToken>> ended;
    {
        std::lock_guard lock(observersMutex_);
        ended.swap(remoteChangeObservers_);
    }
}

void DatabaseManager::excuteQueryOperation(const std::shared_ptr<platform::CKQueryOperation>& queryOperation,
                                           const std::shared_ptr<Syncable>& syncObject, Completion callback) {
    queryOperation->recordFetchedBlock = [syncObject](const CKRecord& record) { syncObject->add(record); };
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    auto query = queryOperation->query;
    auto cursor = queryOperation->cursor;
    auto limit = queryOperation->resultsLimit;
    queryOperation->queryCompletionBlock = [weak, syncObject, callback, query, cursor, limit](
                                               const std::optional<platform::CKQueryCursor>& next,
                                               const std::optional<CKError>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (next) {
            auto page = std::make_shared<platform::CKQueryOperation>(*next);
            page->resultsLimit = limit;
            self->excuteQueryOperation(page, syncObject, callback);
            return;
        }
        auto outcome = ErrorHandler::outcome(error);
        if (outcome.kind() == ErrorHandler::Outcome::Kind::success) {
            if (callback) platform::DispatchQueue::main()->async([callback] { callback(std::nullopt); });
        } else if (outcome.kind() == ErrorHandler::Outcome::Kind::retry) {
            // A finished operation cannot run again: a new one for the same query or cursor.
            ErrorHandler::retry(outcome.afterSeconds(), [self, syncObject, callback, query, cursor, limit] {
                auto again = cursor ? std::make_shared<platform::CKQueryOperation>(*cursor)
                                    : std::make_shared<platform::CKQueryOperation>(*query);
                again->resultsLimit = limit;
                self->excuteQueryOperation(again, syncObject, callback);
            });
        }
    };
    database().add(queryOperation);
}

void DatabaseManager::runQueriesOfAllSyncObjects(Completion callback) {
    for (const auto& syncObject : syncObjects()) {
        auto operation =
            std::make_shared<platform::CKQueryOperation>(platform::CKQuery{syncObject->recordType(), true});
        excuteQueryOperation(operation, syncObject, callback);
    }
}

}  // namespace dorvane
