#include "core/Frostel/SyncEngine.hpp"

#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/PrivateDatabaseManager.hpp"
#include "core/Frostel/PublicDatabaseManager.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "platform/foundation/DispatchQueue.hpp"

namespace dorvane {

using platform::CKAccountStatus;
using platform::CKError;

std::shared_ptr<SyncEngine> SyncEngine::make(std::vector<std::shared_ptr<Syncable>> objects,
                                             platform::CKDatabaseScope scope, platform::CKContainer container,
                                             Callback callback) {
    std::shared_ptr<DatabaseManager> manager;
    switch (scope) {
        case platform::CKDatabaseScope::public_:
            manager = std::make_shared<PublicDatabaseManager>(std::move(objects), std::move(container));
            break;
        case platform::CKDatabaseScope::private_:
            manager = std::make_shared<PrivateDatabaseManager>(std::move(objects), std::move(container));
            break;
        default:
            frostelFatalError("Shared database scope is not supported yet");
    }
    std::shared_ptr<SyncEngine> engine(new SyncEngine(std::move(manager), std::move(callback)));
    engine->databaseManager_->connectSyncObjectPipes();
    // An account that becomes available later still gets the set-up.
    std::weak_ptr<SyncEngine> weak = engine;
    engine->accountObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::CKAccountChangedNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock(); self && !self->isReady()) self->checkAccount();
        });
    engine->checkAccount();
    return engine;
}

SyncEngine::SyncEngine(std::shared_ptr<DatabaseManager> manager, Callback callback)
    : databaseManager_(std::move(manager)), callback_(std::move(callback)) {}

bool SyncEngine::isReady() const {
    std::lock_guard lock(mutex_);
    return ready_;
}

bool SyncEngine::isPrivate() const {
    return databaseManager_->database().databaseScope() == platform::CKDatabaseScope::private_;
}

void SyncEngine::checkAccount() {
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    databaseManager_->container().accountStatus([weak](CKAccountStatus status, const std::optional<CKError>&) {
        if (auto self = weak.lock()) self->setUp(status);
    });
}

void SyncEngine::setUp(CKAccountStatus status) {
    bool usable = status == CKAccountStatus::available ||
                  (!isPrivate() && (status == CKAccountStatus::restricted || status == CKAccountStatus::noAccount));
    if (!usable) return;
    {
        std::lock_guard lock(mutex_);
        if (ready_) return;
        ready_ = true;
    }
    if (status == CKAccountStatus::available) databaseManager_->createCustomZonesIfAllowed();
    // What an earlier process changed and could not send goes once the requests it
    // left in the cloud are under way again (so that it goes after them); the first
    // pull leaves those records alone.
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    databaseManager_->resumeLongLivedOperations([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto objects = self->databaseManager_->syncObjects();
        auto send = [objects] {
            for (const auto& object : objects) object->sendPendingChanges();
        };
        bool pending = false;
        for (const auto& object : objects) {
            auto syncObject = std::dynamic_pointer_cast<SyncObject>(object);
            pending = pending || (syncObject && !syncObject->pendingRecordNames().empty());
        }
        if (!pending) {
            send();
            return;
        }
        // The cloud's deletions made meanwhile come first: a record another device
        // deleted is removed here, and its change is dropped instead of bringing it
        // back. Sent whatever the pull's outcome (a failed upload is retried).
        self->pull([send](const std::optional<CKError>&) { send(); });
    });
    databaseManager_->createDatabaseSubscriptionIfHaveNot();
    if (callback_) callback_(shared_from_this());
}

void SyncEngine::pull(Completion completionHandler) {
    databaseManager_->fetchChangesInDatabase(std::move(completionHandler));
}

void SyncEngine::pushAll() {
    for (const auto& object : databaseManager_->syncObjects()) object->pushLocalObjectsToCloudKit();
}

namespace {

// Counts the requests of one push; the completion runs once after the last.
struct PushGroup {
    std::mutex mutex;
    std::size_t outstanding = 1;  // released once every request was made
    std::optional<CKError> firstError;
    SyncEngine::Completion completion;

    void finish(const std::optional<CKError>& error) {
        SyncEngine::Completion done;
        std::optional<CKError> result;
        {
            std::lock_guard lock(mutex);
            if (error && !firstError) firstError = error;
            if (--outstanding > 0) return;
            done = completion;
            result = firstError;
        }
        if (done) platform::DispatchQueue::main()->async([done, result] { done(result); });
    }
};

}  // namespace

void SyncEngine::sendAll(std::vector<Upload> uploads, Completion completionHandler) {
    auto group = std::make_shared<PushGroup>();
    group->completion = std::move(completionHandler);
    for (auto& upload : uploads) {
        if (upload.records.empty() && upload.ids.empty()) continue;
        std::vector<platform::CKRecordID> saved;
        for (const auto& record : upload.records) saved.push_back(record.recordID());
        {
            std::lock_guard lock(group->mutex);
            ++group->outstanding;
        }
        std::weak_ptr<Syncable> weakObject = upload.object;
        std::weak_ptr<DatabaseManager> weakManager = databaseManager_;
        auto ids = upload.ids;
        upload.object->uploadStarted(saved, ids);
        databaseManager_->syncRecordsToCloudKit(
            std::move(upload.records), std::move(upload.ids),
            [weakObject, weakManager, saved, ids, group](const std::optional<CKError>& error) {
                // The sync object keeps what failed and sends it again.
                if (auto object = weakObject.lock()) object->uploadEnded(saved, ids, error);
                if (auto manager = weakManager.lock(); manager && error) manager->uploadFailed(*error);
                group->finish(error);
            });
    }
    group->finish(std::nullopt);
}

void SyncEngine::pushAll(Completion completionHandler) {
    std::vector<Upload> uploads;
    std::vector<std::pair<std::shared_ptr<SyncObject>, std::set<std::string>>> handed;
    for (const auto& object : databaseManager_->syncObjects()) {
        auto syncObject = std::dynamic_pointer_cast<SyncObject>(object);
        if (!syncObject) {
            object->pushLocalObjectsToCloudKit();
            continue;
        }
        // Deletions an earlier process could not send go again: nothing is lost on the way out.
        auto all = syncObject->takeAllForPush(true);
        uploads.push_back({object, std::move(all.records), std::move(all.ids)});
        handed.emplace_back(syncObject, std::move(all.names));
    }
    sendAll(std::move(uploads), std::move(completionHandler));
    // Their requests are under way now.
    for (const auto& [syncObject, names] : handed) syncObject->handedOver(names);
}

void SyncEngine::resumeSync(Completion completionHandler) {
    std::vector<Upload> uploads;
    std::vector<std::pair<std::shared_ptr<SyncObject>, std::set<std::string>>> handed;
    for (const auto& object : databaseManager_->syncObjects()) {
        auto syncObject = std::dynamic_pointer_cast<SyncObject>(object);
        if (!syncObject) {
            object->resume();
            continue;
        }
        auto held = syncObject->resumeTakingHeldChanges();
        uploads.push_back({object, std::move(held.records), std::move(held.ids)});
        handed.emplace_back(syncObject, std::move(held.names));
    }
    sendAll(std::move(uploads), std::move(completionHandler));
    // Their requests are under way now.
    for (const auto& [syncObject, names] : handed) syncObject->handedOver(names);
}

void SyncEngine::push(const std::vector<platform::Object>& objects, Completion completionHandler) {
    std::vector<platform::CKRecord> records;
    std::vector<platform::CKRecordID> ids;
    for (const auto& object : objects) {
        bool deleted =
            object.objectSchema().property("isDeleted") && object.value("isDeleted") == platform::PropertyValue(true);
        if (deleted) {
            ids.push_back(CloudRecordConvertible::recordID(object));
        } else {
            records.push_back(CloudRecordConvertible::record(object));
        }
    }
    databaseManager_->syncRecordsToCloudKit(std::move(records), std::move(ids), std::move(completionHandler));
}

void SyncEngine::startObservingLocalAndRemoteChanges() {
    if (isPrivate()) databaseManager_->unregisterLocalDatabases();
    databaseManager_->stopObservingRemoteChangeNotification();
    databaseManager_->stopObservingAppTermination();
    if (isPrivate()) databaseManager_->registerLocalDatabases();
    databaseManager_->observeRemoteChangeNotification();
    databaseManager_->observeAppTermination();
}

void SyncEngine::stopObservingLocalAndRemoteChanges() {
    if (isPrivate()) databaseManager_->unregisterLocalDatabases();
    databaseManager_->stopObservingRemoteChangeNotification();
    databaseManager_->stopObservingAppTermination();
}

void SyncEngine::partiallyPauseSync() {
    for (const auto& object : databaseManager_->syncObjects()) object->pause();
}

void SyncEngine::resumeSync() {
    for (const auto& object : databaseManager_->syncObjects()) object->resume();
}

}  // namespace dorvane
