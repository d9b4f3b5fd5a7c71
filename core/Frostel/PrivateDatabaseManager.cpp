#include "core/Frostel/PrivateDatabaseManager.hpp"

#include <set>

#include "core/Frostel/ErrorHandler.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Frostel/SyncWrites.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane {

using platform::CKError;
using platform::CKErrorCode;
using platform::CKRecordZoneID;
using platform::CKServerChangeToken;
using Kind = ErrorHandler::Outcome::Kind;

namespace {

std::string databaseTokenKey() {
    return FrostelKey(FrostelKey::databaseChangesTokenKey).userDefaultsKey();
}
std::string subscriptionKey() {
    return FrostelKey(FrostelKey::subscriptionIsLocallyCachedKey).userDefaultsKey();
}

std::optional<CKServerChangeToken> storedDatabaseToken() {
    auto stored = platform::UserDefaults::standard()->object(databaseTokenKey());
    if (!stored || !stored->dataValue()) return std::nullopt;
    return CKServerChangeToken::unarchive(*stored->dataValue());
}

bool storeDatabaseToken(const std::optional<CKServerChangeToken>& token) {
    if (token) return SyncWrites::setKey(databaseTokenKey(), token->archivedData());
    return SyncWrites::removeKey(databaseTokenKey());
}

bool isLostZone(const std::optional<CKError>& error) {
    return error && error->isCloudKitError() &&
           (error->code() == static_cast<int>(CKErrorCode::zoneNotFound) ||
            error->code() == static_cast<int>(CKErrorCode::userDeletedZone));
}

void callOnMain(const DatabaseManager::Completion& callback, const std::optional<CKError>& error) {
    if (callback) platform::DispatchQueue::main()->async([callback, error] { callback(error); });
}

// What one zone fetch has seen: zones whose records could not all be written
// keep their old token, so the next fetch brings those records again.
struct ZoneFetchState {
    std::mutex mutex;
    std::set<CKRecordZoneID> failedWrites;
    std::optional<CKError> firstError;
    bool again = false;  // a new fetch of all zones was started; it reports instead

    void writeFailed(const CKRecordZoneID& zone, const std::string& what) {
        std::lock_guard lock(mutex);
        failedWrites.insert(zone);
        if (!firstError) firstError = CKError(CKErrorCode::internalError, "Writing fetched records failed: " + what);
    }
    bool hasFailed(const CKRecordZoneID& zone) {
        std::lock_guard lock(mutex);
        return failedWrites.count(zone) > 0;
    }
};

// Writes what the zone's fetch handed over and is still waiting; a failure keeps
// the zone's old token. Returns whether it was written.
bool writeFetched(Syncable& object, const CKRecordZoneID& zone, ZoneFetchState& state) {
    try {
        object.writeFetched();
        return true;
    } catch (const std::exception& error) {
        state.writeFailed(zone, error.what());
        log().error(std::string("☁️ Writing fetched records failed: ") + error.what());
        return false;
    }
}

}  // namespace

PrivateDatabaseManager::PrivateDatabaseManager(std::vector<std::shared_ptr<Syncable>> objects,
                                               platform::CKContainer container)
    : container_(std::move(container)),
      database_(container_.privateCloudDatabase()),
      syncObjects_(std::move(objects)) {}

std::shared_ptr<Syncable> PrivateDatabaseManager::syncObject(const CKRecordZoneID& zoneID) const {
    for (const auto& object : syncObjects_) {
        if (object->zoneID() == zoneID) return object;
    }
    return nullptr;
}

void PrivateDatabaseManager::fetchChangesInDatabase(Completion callback) {
    auto operation = std::make_shared<platform::CKFetchDatabaseChangesOperation>(storedDatabaseToken());
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    operation->changeTokenUpdatedBlock = [weak](const CKServerChangeToken& token) {
        if (weak.lock()) storeDatabaseToken(token);
    };
    operation->fetchDatabaseChangesCompletionBlock = [weak, callback](const std::optional<CKServerChangeToken>& token,
                                                                      bool, const std::optional<CKError>& error) {
        auto self = std::static_pointer_cast<PrivateDatabaseManager>(weak.lock());
        if (!self) return;
        auto outcome = ErrorHandler::outcome(error);
        switch (outcome.kind()) {
            case Kind::success:
                // A token that could not be stored only makes the next fetch start earlier.
                storeDatabaseToken(token);
                self->fetchChangesInZones(callback);
                return;
            case Kind::retry:
                ErrorHandler::retry(outcome.afterSeconds(),
                                    [self, callback] { self->fetchChangesInDatabase(callback); });
                return;
            case Kind::recoverableError:
                if (outcome.reason() == ErrorHandler::CKOperationFailReason::changeTokenExpired) {
                    // Fetched again from the start only once the expired token is gone:
                    // a fetch with it again would only expire again, without end.
                    auto before = SyncWrites::failureCount();
                    if (!storeDatabaseToken(std::nullopt)) {
                        callOnMain(callback, SyncWrites::errorAfter(before));
                        return;
                    }
                    self->fetchChangesInDatabase(callback);
                    return;
                }
                [[fallthrough]];
            default:
                // The pull ends with its error instead of never.
                log().error("☁️ Fetching database changes failed: " + error->description());
                callOnMain(callback, error);
                return;
        }
    };
    database_.add(operation);
}

void PrivateDatabaseManager::fetchChangesInZones(Completion callback) {
    std::vector<CKRecordZoneID> zoneIDs;
    std::map<CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions> options;
    for (const auto& object : syncObjects_) {
        zoneIDs.push_back(object->zoneID());
        platform::CKFetchRecordZoneChangesOptions option;
        option.previousServerChangeToken = object->zoneChangesToken();
        options.emplace(object->zoneID(), option);
    }
    auto operation = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(zoneIDs, options);
    operation->fetchAllChanges = true;
    auto state = std::make_shared<ZoneFetchState>();
    std::weak_ptr<DatabaseManager> weakBase = weak_from_this();
    auto lockSelf = [weakBase] { return std::static_pointer_cast<PrivateDatabaseManager>(weakBase.lock()); };

    operation->recordZoneChangeTokensUpdatedBlock =
        [lockSelf, state](const CKRecordZoneID& zoneID, const std::optional<CKServerChangeToken>& token, const auto&) {
            auto self = lockSelf();
            if (!self) return;
            auto object = self->syncObject(zoneID);
            if (!object || state->hasFailed(zoneID)) return;
            // Past the records it covers only once they are written.
            if (writeFetched(*object, zoneID, *state)) object->setZoneChangesToken(token);
        };
    operation->recordChangedBlock = [lockSelf, state](const platform::CKRecord& record) {
        auto self = lockSelf();
        if (!self) return;
        for (const auto& object : self->syncObjects_) {
            if (object->recordType() != record.recordType()) continue;
            try {
                object->addFetched(record);
            } catch (const std::exception& error) {
                state->writeFailed(record.recordID().zoneID, error.what());
                log().error(std::string("☁️ Writing a fetched record failed: ") + error.what());
            }
            return;
        }
    };
    operation->recordWithIDWasDeletedBlock = [lockSelf, state](const platform::CKRecordID& recordID,
                                                               const std::string&) {
        auto self = lockSelf();
        if (!self) return;
        auto object = self->syncObject(recordID.zoneID);
        if (!object) return;
        try {
            object->deleteFetched(recordID);
        } catch (const std::exception& error) {
            state->writeFailed(recordID.zoneID, error.what());
            log().error(std::string("☁️ Removing a record deleted in the cloud failed: ") + error.what());
        }
    };
    operation->recordZoneFetchCompletionBlock = [lockSelf, state, callback](
                                                    const CKRecordZoneID& zoneID,
                                                    const std::optional<CKServerChangeToken>& token, const auto&, bool,
                                                    const std::optional<CKError>& error) {
        auto self = lockSelf();
        if (!self) return;
        auto object = self->syncObject(zoneID);
        // What the zone brought is written whatever its end: a retry or a fetch from
        // the start then finds nothing of this one still waiting.
        if (object) writeFetched(*object, zoneID, *state);
        auto outcome = ErrorHandler::outcome(error);
        switch (outcome.kind()) {
            case Kind::success:
                // Only past records that were written: a failed write keeps the old token.
                if (object && !state->hasFailed(zoneID)) object->setZoneChangesToken(token);
                return;
            case Kind::retry: {
                std::lock_guard lock(state->mutex);
                if (state->again) return;
                state->again = true;
                ErrorHandler::retry(outcome.afterSeconds(), [self, callback] { self->fetchChangesInZones(callback); });
                return;
            }
            case Kind::recoverableError:
                if (outcome.reason() == ErrorHandler::CKOperationFailReason::changeTokenExpired) {
                    if (!object) return;
                    auto before = SyncWrites::failureCount();
                    object->setZoneChangesToken(std::nullopt);
                    std::lock_guard lock(state->mutex);
                    // Still expired: no fetch again, which would expire again, without end.
                    if (SyncWrites::failureCount() != before) {
                        if (!state->firstError) state->firstError = SyncWrites::errorAfter(before);
                        return;
                    }
                    if (state->again) return;
                    state->again = true;
                    self->fetchChangesInZones(callback);
                    return;
                }
                [[fallthrough]];
            default: {
                if (isLostZone(error)) self->zoneLost(zoneID);
                std::lock_guard lock(state->mutex);
                if (!state->firstError) state->firstError = error;
                return;
            }
        }
    };
    operation->fetchRecordZoneChangesCompletionBlock = [lockSelf, state,
                                                        callback](const std::optional<CKError>& error) {
        auto self = lockSelf();
        if (!self) return;
        // Every zone's records are written before the lists waiting for them are linked.
        for (const auto& object : self->syncObjects_) writeFetched(*object, object->zoneID(), *state);
        for (const auto& object : self->syncObjects_) object->resolvePendingRelationships();
        std::optional<CKError> result;
        {
            std::lock_guard lock(state->mutex);
            // A repeated fetch (retry, expired token) completes the pull itself.
            if (state->again) return;
            result = error ? error : state->firstError;
        }
        callOnMain(callback, result);
    };
    database_.add(operation);
}

void PrivateDatabaseManager::createCustomZonesIfAllowed() {
    std::vector<platform::CKRecordZone> zones;
    for (const auto& object : syncObjects_) {
        if (!object->isCustomZoneCreated()) zones.push_back(platform::CKRecordZone{object->zoneID()});
    }
    if (zones.empty()) return;
    auto operation = std::make_shared<platform::CKModifyRecordZonesOperation>(zones, std::vector<CKRecordZoneID>{});
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    operation->modifyRecordZonesCompletionBlock = [weak](const auto&, const auto&,
                                                         const std::optional<CKError>& error) {
        auto self = weak.lock();
        if (!self) return;
        auto outcome = ErrorHandler::outcome(error);
        if (outcome.kind() == Kind::success) {
            auto before = SyncWrites::failureCount();
            for (const auto& object : self->syncObjects()) object->setIsCustomZoneCreated(true);
            // A flag that could not be written leaves the pull and push to the next sync:
            // going on would find a zone still marked lost, make the zones again and
            // fetch again, round after round, while the disk stays full.
            if (SyncWrites::failureCount() != before) {
                log().error("☁️ The zones were made but could not all be noted; the next sync pulls, then pushes all");
                return;
            }
            // What another device already put in the zones comes first: pushing everything
            // before would replace its newer versions (a renamed tag) with this device's
            // untouched defaults. Records taken from the cloud are then left out of the push;
            // when the pull fails, nothing is pushed now and the next sync pulls, then pushes all.
            self->fetchChangesInDatabase([weak](const std::optional<CKError>& error) {
                auto self = weak.lock();
                if (!self) return;
                if (error) {
                    log().error("☁️ Pulling before the first push failed; it waits for the next sync: " +
                                error->description());
                    return;
                }
                for (const auto& object : self->syncObjects()) object->pushLocalObjectsToCloudKit();
            });
        } else if (outcome.kind() == Kind::retry) {
            ErrorHandler::retry(outcome.afterSeconds(), [self] { self->createCustomZonesIfAllowed(); });
        } else {
            log().error("☁️ Creating the zones failed: " + error->description());
        }
    };
    database_.add(operation);
}

void PrivateDatabaseManager::createDatabaseSubscriptionIfHaveNot() {
    auto stored = platform::UserDefaults::standard()->object(subscriptionKey());
    if (stored && stored->boolValue().value_or(false)) {
        verifyDatabaseSubscription();
        return;
    }
    saveDatabaseSubscription();
}

void PrivateDatabaseManager::verifyDatabaseSubscription() {
    // The flag says it was saved; the cloud may have lost it since (deleted alone,
    // without its zone), and then no change would ever be announced again.
    const std::string id = FrostelSubscription(FrostelSubscription::cloudKitPrivateDatabaseSubscriptionID).rawValue();
    auto operation = std::make_shared<platform::CKFetchSubscriptionsOperation>(std::vector<std::string>{id});
    operation->qualityOfService = platform::DispatchQoS::utility;
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    operation->fetchSubscriptionCompletionBlock = [weak, id](const auto& found, const std::optional<CKError>& error) {
        auto self = std::static_pointer_cast<PrivateDatabaseManager>(weak.lock());
        if (!self || found.count(id)) return;
        bool missing = false;
        if (error && error->isCloudKitError()) {
            missing = error->code() == static_cast<int>(CKErrorCode::unknownItem);
            for (const auto& item : error->partialErrors)
                missing = missing || (item.itemID.recordName == id && item.code == CKErrorCode::unknownItem);
        }
        // Any other failure says nothing of the subscription: the next set-up asks again.
        if (!missing) return;
        log().error("☁️ The subscription " + id + " is gone from the cloud; making it again");
        SyncWrites::setKey(subscriptionKey(), false);
        self->saveDatabaseSubscription();
    };
    database_.add(operation);
}

void PrivateDatabaseManager::saveDatabaseSubscription() {
    platform::CKSubscription subscription = platform::CKSubscription::databaseSubscription(
        FrostelSubscription(FrostelSubscription::cloudKitPrivateDatabaseSubscriptionID).rawValue());
    subscription.notificationInfo.shouldSendContentAvailable = true;
    auto operation = std::make_shared<platform::CKModifySubscriptionsOperation>(
        std::vector<platform::CKSubscription>{subscription}, std::vector<std::string>{});
    operation->qualityOfService = platform::DispatchQoS::utility;
    auto self = shared_from_this();
    operation->modifySubscriptionsCompletionBlock = [self](const auto&, const auto&,
                                                           const std::optional<CKError>& error) {
        if (!error) SyncWrites::setKey(subscriptionKey(), true);
    };
    database_.add(operation);
}

void PrivateDatabaseManager::uploadFailed(const CKError& error) {
    if (isLostZone(error)) {
        // Once per zone, not once per record of it: each would make the zone again,
        // fetch and push everything again (and, when the disk is full, fail its
        // writes again).
        std::set<CKRecordZoneID> zones;
        for (const auto& item : error.partialErrors) zones.insert(item.itemID.zoneID);
        if (error.partialErrors.empty()) {
            for (const auto& object : syncObjects_) zones.insert(object->zoneID());
        }
        for (const auto& zone : zones) zoneLost(zone);
    }
}

void PrivateDatabaseManager::zoneLost(const CKRecordZoneID& zoneID) {
    auto object = syncObject(zoneID);
    if (!object) return;
    log().error("☁️ The zone " + zoneID.zoneName + " is gone from the cloud; making it again");
    object->setIsCustomZoneCreated(false);
    // A zone gone with its user's data may have taken the subscription too.
    SyncWrites::setKey(subscriptionKey(), false);
    std::weak_ptr<DatabaseManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) {
            self->createCustomZonesIfAllowed();
            self->createDatabaseSubscriptionIfHaveNot();
        }
    });
}

}  // namespace dorvane
