#include "core/Frostel/SyncObject.hpp"

#include <exception>
#include <tuple>

#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/CloudRecordRecoverable.hpp"
#include "core/Frostel/ErrorHandler.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Frostel/FrostelAsset.hpp"
#include "core/Frostel/SyncWrites.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane {

using platform::CKRecord;
using platform::CKRecordID;
using platform::Object;
using platform::ObjectStore;

namespace {

bool isSoftDeleted(const Object& object) {
    return object.objectSchema().property("isDeleted") && object.value("isDeleted") == platform::PropertyValue(true);
}

// What a record holds, to tell whether a commit changed it, leaving out the
// properties the sync writes as its own bookkeeping.
std::string fingerprint(const Object& object, const std::set<std::string>& leftOut) {
    std::string text;
    const auto& properties = object.objectSchema().properties();
    for (std::size_t index = 0; index < properties.size(); ++index) {
        if (!leftOut.empty() && leftOut.count(properties[index].name())) continue;
        text += object.value(index).description();
        text += '\x1f';
    }
    return text;
}

// Whether the two objects of one class hold the same values, every property counted.
bool holdsSameValues(const Object& stored, const Object& object) {
    const auto& properties = stored.objectSchema().properties();
    if (properties.size() != object.objectSchema().properties().size()) return false;
    for (std::size_t index = 0; index < properties.size(); ++index) {
        if (!(stored.value(index) == object.value(index))) return false;
    }
    return true;
}

// What came from outside and was left alone, in the app's log and the system's.
void logSkipped(const std::string& what) {
    log().error("☁️ " + what);
    platform::SystemLog::write(platform::LogLevel::error, "Frostel: " + what);
}

// A record's name as a log line shows it: the cloud's text, its control characters escaped.
std::string shortName(const std::string& name) {
    return platform::printable(name.size() > 64 ? name.substr(0, 64) + "…" : name);
}

// Removes the rows of the class that no record can be named by (a key absent or
// empty): damage an earlier fault left, which nothing can send or update.
void removeRowsWithoutName(ObjectStore& store, const std::string& className) {
    std::vector<Object> damaged;
    for (const auto& object : store.objects(className)) {
        if (!CloudRecordConvertible::hasRecordName(object)) damaged.push_back(object);
    }
    if (damaged.empty()) return;
    store.write([&] {
        for (const auto& object : damaged) store.remove(object);
    });
    logSkipped("Removed " + std::to_string(damaged.size()) + " " + className + " rows without an id from the store");
}

}  // namespace

SyncObject::SyncObject(platform::ObjectStoreConfiguration storeConfiguration,
                       std::shared_ptr<const platform::ObjectSchema> schema, bool canPauseSync,
                       std::array<std::shared_ptr<PendingRelationships>, 3> pendingWorkers)
    : storeConfiguration_(std::move(storeConfiguration)),
      schema_(std::move(schema)),
      canPauseSync_(canPauseSync),
      pendingWorkers_(std::move(pendingWorkers)),
      ledger_(std::make_unique<CloudLedger>(CloudLedger::pathBeside(storeConfiguration_), schema_->className())) {
    // What an earlier process changed and the cloud never confirmed stays pending:
    // protected from the cloud's versions and sent again (sendPendingChanges).
    auto stored = platform::UserDefaults::standard()->object(pendingRecordNamesKey());
    if (!stored || !stored->arrayValue()) return;
    for (const auto& item : *stored->arrayValue()) {
        if (const auto* name = item.stringValue()) localChanges_.insert(*name);
    }
    storedLocalChanges_ = localChanges_;
    failed_ = localChanges_;
}

SyncObject::~SyncObject() {
    // The observation and its handle belong to the worker's thread.
    if (notificationToken_ || workerStore_) {
        auto token = std::move(notificationToken_);
        auto observed = std::move(observed_);
        auto store = std::move(workerStore_);
        BackgroundWorker::shared().run([&] {
            token.reset();
            observed.reset();
            store.reset();
        });
    }
}

void SyncObject::setBookkeepingProperties(std::set<std::string> properties) {
    bookkeeping_ = std::move(properties);
}

void SyncObject::setUploadsAllowed(std::function<bool()> allowed) {
    std::lock_guard lock(mutex_);
    uploadsAllowed_ = std::move(allowed);
}

bool SyncObject::uploadsAllowed() const {
    std::function<bool()> allowed;
    {
        std::lock_guard lock(mutex_);
        allowed = uploadsAllowed_;
    }
    return !allowed || allowed();
}

bool SyncObject::cloudHolds(const std::string& name, const Object& object) {
    auto confirmed = ledger_->confirmed(name);
    return confirmed && *confirmed == CloudLedger::digest(fingerprint(object, bookkeeping_));
}

std::string SyncObject::pendingRecordNamesKey() const {
    return recordType() + "frostel.keys.pendingRecordNamesKey";
}

void SyncObject::storeLocalChangesLocked() {
    if (localChanges_ == storedLocalChanges_) return;
    bool written;
    if (localChanges_.empty()) {
        written = SyncWrites::removeKey(pendingRecordNamesKey());
    } else {
        platform::PlistArray names;
        names.reserve(localChanges_.size());
        for (const auto& name : localChanges_) names.emplace_back(name);
        written = SyncWrites::setKey(pendingRecordNamesKey(), platform::PropertyList(std::move(names)));
    }
    // A failed write is noted; the next change writes the whole list again.
    if (written) storedLocalChanges_ = localChanges_;
}

std::string SyncObject::recordType() const {
    return schema_->className();
}

platform::CKRecordZoneID SyncObject::zoneID() const {
    return CloudRecordConvertible::zoneID(*schema_);
}

std::optional<platform::CKServerChangeToken> SyncObject::zoneChangesToken() const {
    auto stored = platform::UserDefaults::standard()->object(
        FrostelKey(FrostelKey::zoneChangesTokenKey).userDefaultsKey(recordType()));
    if (!stored || !stored->dataValue()) return std::nullopt;
    return platform::CKServerChangeToken::unarchive(*stored->dataValue());
}

void SyncObject::setZoneChangesToken(const std::optional<platform::CKServerChangeToken>& token) {
    auto key = FrostelKey(FrostelKey::zoneChangesTokenKey).userDefaultsKey(recordType());
    if (!token) {
        SyncWrites::removeKey(key);
        return;
    }
    // What the fetch up to this token wrote is noted on disk before the token says
    // it need not be fetched again: otherwise the old token stays, and the next
    // fetch brings those records (and their confirmations) again.
    if (!ledger_->flush()) return;
    SyncWrites::setKey(key, token->archivedData());
}

bool SyncObject::isCustomZoneCreated() const {
    auto stored = platform::UserDefaults::standard()->object(
        FrostelKey(FrostelKey::hasCustomZoneCreatedKey).userDefaultsKey(recordType()));
    return stored && stored->boolValue().value_or(false);
}

void SyncObject::setIsCustomZoneCreated(bool created) {
    // The zone is gone with what it held: the next push of everything sends it all.
    // The ledger's file forgets it first, and only a ledger without the lost zone's
    // confirmations on disk lets the flag move: a flag saying "not created" over a
    // ledger still listing the old zone's records would make the next process create
    // an empty zone and leave out every record of it. Either write failing keeps the
    // flag as it was (noted as a failed write): a zone still marked created is found
    // lost again by the next sync.
    if (!created ? !ledger_->clear() : !ledger_->flush()) return;
    SyncWrites::setKey(FrostelKey(FrostelKey::hasCustomZoneCreatedKey).userDefaultsKey(recordType()), created);
}

void SyncObject::registerLocalDatabase() {
    std::weak_ptr<SyncObject> weak = weak_from_this();
    BackgroundWorker::shared().run([&] {
        notificationToken_.reset();
        if (!workerStore_) workerStore_ = ObjectStore::open(storeConfiguration_);
        try {
            removeRowsWithoutName(*workerStore_, schema_->className());
        } catch (const std::exception& error) {
            log().error(std::string("☁️ Removing rows without an id failed: ") + error.what());
        }
        observed_ = workerStore_->objects(schema_->className());
        rememberAll();
        notificationToken_ = observed_->observe(
            [weak](const platform::ResultsChange& change) {
                if (auto self = weak.lock()) self->handleChange(change);
            },
            BackgroundWorker::shared().queue());
    });
}

void SyncObject::unregisterLocalDatabase() {
    BackgroundWorker::shared().run([&] {
        notificationToken_.reset();
        observed_.reset();
    });
}

void SyncObject::rememberAll() {
    known_.clear();
    for (const auto& object : workerStore_->objects(schema_->className()))
        known_[CloudRecordConvertible::recordID(object).recordName] = fingerprint(object, bookkeeping_);
}

void SyncObject::handleChange(const platform::ResultsChange& change) {
    if (change.kind != platform::ResultsChange::Kind::update || !observed_ || !notificationToken_) return;
    if (change.insertions.empty() && change.modifications.empty()) return;
    // The records that differ from what this object last saw, read by the rows the
    // notice names (its positions go stale when commits this object skips remove
    // rows), so that a change costs what it changed, not the size of the class.
    std::vector<std::int64_t> rows = change.insertionRows;
    rows.insert(rows.end(), change.modificationRows.begin(), change.modificationRows.end());
    std::vector<Object> objects;
    for (const auto& object : workerStore_->objectsAtRows(schema_->className(), rows)) {
        auto name = CloudRecordConvertible::recordID(object).recordName;
        auto print = fingerprint(object, bookkeeping_);
        auto known = known_.find(name);
        if (known != known_.end() && known->second == print) continue;
        known_[name] = print;
        objects.push_back(object);
    }
    if (objects.empty()) return;
    std::set<std::string> names;
    for (const auto& object : objects) names.insert(CloudRecordConvertible::recordID(object).recordName);
    bool allowed = uploadsAllowed();
    {
        std::lock_guard lock(mutex_);
        // Kept (in storage too) until the cloud confirms them.
        localChanges_.insert(names.begin(), names.end());
        storeLocalChangesLocked();
        if (paused_) {
            // Held, not dropped: resume() sends their state then.
            heldWhilePaused_.insert(names.begin(), names.end());
            return;
        }
        if (!allowed) {
            // Pending until uploads are allowed again; a push of everything sends them then.
            failed_.insert(names.begin(), names.end());
            return;
        }
        // Under way from here, so that an earlier request's end does not take them
        // for confirmed before their own request has started. Those with a request
        // still out wait for it.
        names = claimLocked(names);
    }
    std::erase_if(objects, [&](const Object& object) {
        return !names.count(CloudRecordConvertible::recordID(object).recordName);
    });
    if (!objects.empty()) send(objects, *workerStore_);
    handedOver(names);
}

std::pair<std::vector<CKRecord>, std::vector<CKRecordID>> SyncObject::changesOf(const std::vector<Object>& objects,
                                                                                ObjectStore& store) {
    std::pair<std::vector<CKRecord>, std::vector<CKRecordID>> changes;
    std::vector<std::pair<std::string, std::string>> prints;
    prints.reserve(objects.size());
    for (const auto& object : objects)
        prints.emplace_back(CloudRecordConvertible::recordID(object).recordName,
                            CloudLedger::digest(fingerprint(object, bookkeeping_)));
    {
        std::lock_guard lock(mutex_);
        for (auto& [name, print] : prints) sentPrints_[name] = std::move(print);
    }
    for (const auto& object : objects) {
        if (isSoftDeleted(object)) {
            changes.second.push_back(CloudRecordConvertible::recordID(object));
        } else {
            changes.first.push_back(CloudRecordConvertible::record(object, &store));
        }
    }
    return changes;
}

void SyncObject::send(const std::vector<Object>& objects, ObjectStore& store) {
    auto [records, ids] = changesOf(objects, store);
    if (records.empty() && ids.empty()) return;
    Pipe pipe = pipeToEngine();
    if (pipe) pipe(std::move(records), std::move(ids));
}

std::vector<Object> SyncObject::objectsNamed(const std::set<std::string>& names, ObjectStore& store) const {
    std::vector<Object> objects;
    for (const auto& name : names) {
        auto key = CloudRecordRecoverable::primaryKeyValue(CKRecordID{name, zoneID()}, *schema_);
        if (!key) continue;
        if (auto object = store.object(schema_->className(), *key)) objects.push_back(*object);
    }
    return objects;
}

void SyncObject::pushRecordNames(const std::set<std::string>& names) {
    if (names.empty()) return;
    auto store = ObjectStore::open(storeConfiguration_);
    store->refresh();
    send(objectsNamed(names, *store), *store);
}

SyncObject::HeldChanges SyncObject::resumeTakingHeldChanges() {
    if (!canPauseSync_) return {};
    paused_ = false;
    HeldChanges changes;
    bool allowed = uploadsAllowed();
    {
        std::lock_guard lock(mutex_);
        if (!allowed) {
            // Pending until uploads are allowed again.
            failed_.insert(heldWhilePaused_.begin(), heldWhilePaused_.end());
            heldWhilePaused_.clear();
            return changes;
        }
        changes.names = claimLocked(heldWhilePaused_);
        heldWhilePaused_.clear();
    }
    if (changes.names.empty()) return changes;
    auto store = ObjectStore::open(storeConfiguration_);
    store->refresh();
    std::tie(changes.records, changes.ids) = changesOf(objectsNamed(changes.names, *store), *store);
    return changes;
}

void SyncObject::handedOver(const std::set<std::string>& names) {
    {
        std::lock_guard lock(mutex_);
        for (const auto& name : names) unmarkSendingLocked(name);
    }
    sendWaiting();
}

std::set<std::string> SyncObject::claimLocked(const std::set<std::string>& names, bool busyOnesWait) {
    std::set<std::string> free;
    for (const auto& name : names) {
        if (sending_.count(name)) {
            if (busyOnesWait) waitingForRequest_.insert(name);
        } else {
            free.insert(name);
        }
    }
    markSendingLocked(free);
    return free;
}

void SyncObject::sendWaiting() {
    std::set<std::string> ready;
    bool allowed = uploadsAllowed();
    {
        std::lock_guard lock(mutex_);
        for (auto name = waitingForRequest_.begin(); name != waitingForRequest_.end();) {
            if (sending_.count(*name)) {
                ++name;
                continue;
            }
            ready.insert(*name);
            name = waitingForRequest_.erase(name);
        }
        if (ready.empty()) return;
        if (!pipe_ || !allowed) {
            // Without an engine, or while uploads are not allowed, they stay pending, as failed ones do.
            failed_.insert(ready.begin(), ready.end());
            return;
        }
        // Their current state supersedes a retry of an earlier failure.
        for (const auto& name : ready) failed_.erase(name);
        markSendingLocked(ready);
    }
    pushRecordNames(ready);
    handedOver(ready);
}

void SyncObject::markSendingLocked(const std::set<std::string>& names) {
    for (const auto& name : names) ++sending_[name];
}

void SyncObject::unmarkSendingLocked(const std::string& name) {
    auto found = sending_.find(name);
    if (found != sending_.end() && --found->second <= 0) sending_.erase(found);
}

bool SyncObject::hasUnsentChangeLocked(const std::string& name) const {
    return heldWhilePaused_.count(name) || failed_.count(name) || sending_.count(name) ||
           waitingForRequest_.count(name);
}

void SyncObject::add(const CKRecord& record) {
    takeIn({record, {}});
    BackgroundWorker::shared().run([&] { writeWaitingFetched(); });
}

void SyncObject::deleteRecord(const CKRecordID& recordID) {
    takeIn({std::nullopt, recordID});
    BackgroundWorker::shared().run([&] { writeWaitingFetched(); });
}

void SyncObject::addFetched(const CKRecord& record) {
    if (takeIn({record, {}})) BackgroundWorker::shared().run([&] { writeWaitingFetched(); });
}

void SyncObject::deleteFetched(const CKRecordID& recordID) {
    if (takeIn({std::nullopt, recordID})) BackgroundWorker::shared().run([&] { writeWaitingFetched(); });
}

void SyncObject::writeFetched() {
    BackgroundWorker::shared().run([&] { writeWaitingFetched(); });
}

bool SyncObject::takeIn(Fetched change) {
    std::lock_guard lock(fetchedMutex_);
    fetched_.push_back(std::move(change));
    return fetched_.size() >= fetchedBatchSize;
}

void SyncObject::writeWaitingFetched() {
    // Taken out first: whatever happens below, nothing of it waits any more (a
    // failure is the caller's to account for).
    std::vector<Fetched> batch;
    {
        std::lock_guard lock(fetchedMutex_);
        batch.swap(fetched_);
    }
    if (batch.empty()) return;
    std::vector<std::string> skipped;
    try {
        writeFetchedBatch(batch, skipped);
        for (const auto& what : skipped) logSkipped(what);
        return;
    } catch (const std::exception& error) {
        if (batch.size() == 1) {
            for (const auto& what : skipped) logSkipped(what);
            SyncWrites::noteFailure(storePath().string() + ": " + error.what());
            throw;
        }
        log().error("☁️ Writing " + std::to_string(batch.size()) + " fetched " + recordType() +
                    " changes together failed, so each goes alone: " + error.what());
    }
    // One at a time, in order, so that only what cannot be written is left out.
    std::exception_ptr failure;
    for (const auto& change : batch) {
        try {
            writeFetchedBatch({change}, skipped);
        } catch (const std::exception&) {
            if (!failure) failure = std::current_exception();
        }
        for (const auto& what : skipped) logSkipped(what);
    }
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        SyncWrites::noteFailure(storePath().string() + ": " + error.what());
        throw;
    }
}

std::filesystem::path SyncObject::storePath() const {
    return storeConfiguration_.fileURL.empty()
               ? platform::Container::root() / platform::ObjectStoreConfiguration::defaultFileName
               : storeConfiguration_.fileURL;
}

void SyncObject::writeFetchedBatch(const std::vector<Fetched>& batch, std::vector<std::string>& skipped) {
    if (!workerStore_) workerStore_ = ObjectStore::open(storeConfiguration_);
    auto& store = *workerStore_;
    for (const auto& worker : pendingWorkers_) {
        if (worker) worker->setStore(workerStore_);
    }
    struct Taken {
        const Fetched* change;
        std::optional<std::string> print;
    };
    std::vector<Taken> taken;
    platform::CommitOptions options;
    if (notificationToken_) options.withoutNotifying.push_back(notificationToken_.get());
    store.write(
        [&] {
            taken.clear();
            skipped.clear();
            for (const auto& change : batch) {
                if (change.record) {
                    std::optional<std::string> print;
                    if (takeFetched(store, *change.record, skipped, print)) taken.push_back({&change, std::move(print)});
                    continue;
                }
                auto key = CloudRecordRecoverable::primaryKeyValue(change.deletion, *schema_);
                if (!key) continue;
                auto object = store.object(schema_->className(), *key);
                if (!object) continue;
                store.remove(*object);
                taken.push_back({&change, std::nullopt});
            }
        },
        options);
    // Committed: noted in the order the cloud sent them, so that a deletion after a
    // change of the same record is what remains.
    for (auto& item : taken) {
        if (item.change->record) {
            noteTaken(item.change->record->recordID().recordName, std::move(item.print));
        } else {
            noteRemoved(item.change->deletion);
        }
    }
}

bool SyncObject::takeFetched(ObjectStore& store, const CKRecord& record, std::vector<std::string>& skipped,
                             std::optional<std::string>& print) {
    const std::string& name = record.recordID().recordName;
    {
        // Checked on the worker, where the changes are handed over: a change seen
        // before this is pending by now, and one after this is sent after it.
        std::lock_guard lock(mutex_);
        // A record kept for its local change is not taken from the cloud: it is sent next.
        if (hasUnsentChangeLocked(name)) return false;
    }
    // Outside data: a record that cannot stand for an object is left out, and the
    // stored object it names (if any) stays as it is.
    if (auto refusal = CloudRecordRecoverable::refusal(record, *schema_)) {
        skipped.push_back("Skipped the " + recordType() + " record \"" + shortName(name) + "\" from the cloud: " +
                          *refusal);
        return false;
    }
    // Checked before its list elements are parked: only an object that is kept waits for them.
    Object object = CloudRecordRecoverable::recoveredObject(record, schema_, store, {nullptr, nullptr, nullptr});
    if (auto refusal = CloudRecordRecoverable::objectRefusal(object)) {
        skipped.push_back("Skipped the " + recordType() + " record \"" + shortName(name) + "\" from the cloud: " +
                          *refusal);
        return false;
    }
    if (pendingWorkers_[0] || pendingWorkers_[1] || pendingWorkers_[2]) {
        CloudRecordRecoverable::PendingWorkers workers{pendingWorkers_[0].get(), pendingWorkers_[1].get(),
                                                       pendingWorkers_[2].get()};
        object = CloudRecordRecoverable::recoveredObject(record, schema_, store, workers);
    }
    auto key = CloudRecordRecoverable::primaryKeyValue(record.recordID(), *schema_);
    std::optional<Object> stored;
    if (key) stored = store.object(schema_->className(), *key);
    // What the store holds already needs no write (its own records coming back, a
    // fetch repeated after a failure): it is only confirmed.
    if (!stored || !holdsSameValues(*stored, object)) {
        store.add(object, ObjectStore::UpdatePolicy::modified);
        if (key) stored = store.object(schema_->className(), *key);
    }
    if (stored) print = fingerprint(*stored, bookkeeping_);
    return true;
}

void SyncObject::noteTaken(const std::string& name, std::optional<std::string> print) {
    if (print) {
        // The cloud holds this state: a push of everything leaves it out until it changes here.
        ledger_->set(name, CloudLedger::digest(*print));
        if (notificationToken_) known_[name] = std::move(*print);
    }
    std::lock_guard lock(mutex_);
    ++traffic_.receivedRecords;
}

void SyncObject::removeDeletedInCloud(const CKRecordID& recordID) {
    if (!workerStore_) workerStore_ = ObjectStore::open(storeConfiguration_);
    auto& store = *workerStore_;
    auto key = CloudRecordRecoverable::primaryKeyValue(recordID, *schema_);
    if (!key) return;
    auto object = store.object(schema_->className(), *key);
    if (!object) return;
    platform::CommitOptions options;
    if (notificationToken_) options.withoutNotifying.push_back(notificationToken_.get());
    store.write([&] { store.remove(*object); }, options);
    noteRemoved(recordID);
}

void SyncObject::noteRemoved(const CKRecordID& recordID) {
    std::vector<std::string> assetProperties;
    for (const auto& property : schema_->properties()) assetProperties.push_back(property.name());
    FrostelAsset::deleteFrostelAssetFile(recordID.recordName, assetProperties);
    known_.erase(recordID.recordName);
    ledger_->erase(recordID.recordName);
    std::lock_guard lock(mutex_);
    ++traffic_.receivedDeletions;
    // The cloud's deletion wins over a local change: nothing is left to send, and
    // a save of it still under way (which brings the record back to the cloud)
    // is followed by the deletion once it has ended.
    const std::string& name = recordID.recordName;
    localChanges_.erase(name);
    failed_.erase(name);
    heldWhilePaused_.erase(name);
    waitingForRequest_.erase(name);
    if (sending_.count(name)) deletedWhileSaving_.insert(name);
    storeLocalChangesLocked();
}

void SyncObject::deleteAgainAfterSave(const std::vector<CKRecordID>& saved, const std::set<std::string>& failedNow) {
    std::vector<CKRecordID> ids;
    Pipe pipe;
    {
        std::lock_guard lock(mutex_);
        for (const auto& id : saved) {
            if (!deletedWhileSaving_.count(id.recordName) || sending_.count(id.recordName)) continue;
            deletedWhileSaving_.erase(id.recordName);
            // A save the cloud refused left its deletion in place.
            if (!failedNow.count(id.recordName)) ids.push_back(id);
        }
        pipe = pipe_;
    }
    if (ids.empty() || !pipe) return;
    log().debug("☁️ Deleting again " + std::to_string(ids.size()) + " " + recordType() +
                " records the cloud deleted while their save was under way");
    pipe({}, std::move(ids));
}

void SyncObject::resolvePendingRelationships() {
    for (const auto& worker : pendingWorkers_) {
        if (worker) worker->resolvePendingElements();
    }
    // The fetch has ended: what it wrote is noted on disk.
    ledger_->flush();
}

SyncObject::HeldChanges SyncObject::takeAllForPush(bool withDeletions) {
    // Nothing leaves while uploads are not allowed; what is pending stays so.
    if (!uploadsAllowed()) return {};
    auto store = ObjectStore::open(storeConfiguration_);
    store->refresh();
    std::set<std::string> names;
    // What the cloud already holds is left out (a stale copy never goes over a newer
    // one another device saved): only records changed since the cloud's confirmation,
    // or never confirmed, go.
    for (const auto& object : store->objects(schema_->className())) {
        auto name = CloudRecordConvertible::recordID(object).recordName;
        bool deleted = isSoftDeleted(object);
        if (deleted && !withDeletions) continue;
        if (cloudHolds(name, object)) continue;
        names.insert(std::move(name));
    }
    {
        std::lock_guard lock(mutex_);
        for (auto name = names.begin(); name != names.end();) {
            if (confirmedDeletions_.count(*name)) {
                name = names.erase(name);
            } else {
                ++name;
            }
        }
        // A record with a request out is left out: that request, or the change
        // waiting for it, brings the cloud its current state (or fails and goes
        // again). Waiting here would count it as a change of this device's.
        names = claimLocked(names, false);
        // Their current state goes now: no retry or resume sends them again.
        for (const auto& name : names) {
            failed_.erase(name);
            heldWhilePaused_.erase(name);
        }
    }
    HeldChanges changes;
    changes.names = std::move(names);
    if (changes.names.empty()) return changes;
    // Read again once claimed: a change after this waits for this request.
    store->refresh();
    std::vector<Object> objects;
    for (const auto& object : store->objects(schema_->className())) {
        if (changes.names.count(CloudRecordConvertible::recordID(object).recordName)) objects.push_back(object);
    }
    std::tie(changes.records, changes.ids) = changesOf(objects, *store);
    return changes;
}

void SyncObject::pushLocalObjectsToCloudKit() {
    auto changes = takeAllForPush(false);
    if (changes.names.empty()) return;
    Pipe pipe = pipeToEngine();
    if (pipe) pipe(std::move(changes.records), std::move(changes.ids));
    handedOver(changes.names);
}

void SyncObject::cleanUp() {
    std::set<std::string> confirmed;
    {
        std::lock_guard lock(mutex_);
        confirmed = confirmedDeletions_;
    }
    BackgroundWorker::shared().run([&] {
        try {
            if (!workerStore_) workerStore_ = ObjectStore::open(storeConfiguration_);
            auto& store = *workerStore_;
            if (!schema_->property("isDeleted")) return;
            std::vector<Object> purge;
            for (const auto& object : store.objects(schema_->className()).filter("isDeleted == true")) {
                // A deletion the cloud has not confirmed (in this process or an earlier
                // one) stays, so that it can still be sent.
                auto name = CloudRecordConvertible::recordID(object).recordName;
                if (confirmed.count(name) || cloudHolds(name, object)) purge.push_back(object);
            }
            if (purge.empty()) return;
            platform::CommitOptions options;
            if (notificationToken_) options.withoutNotifying.push_back(notificationToken_.get());
            store.write(
                [&] {
                    for (const auto& object : purge) store.remove(object);
                },
                options);
            for (const auto& object : purge) ledger_->erase(CloudRecordConvertible::recordID(object).recordName);
            ledger_->flush();
        } catch (const std::exception& error) {
            log().error(std::string("☁️ Purging deleted records failed: ") + error.what());
        }
    });
}

void SyncObject::pause() {
    if (canPauseSync_) paused_ = true;
}

void SyncObject::resume() {
    if (!canPauseSync_) return;
    paused_ = false;
    std::set<std::string> held;
    bool allowed = uploadsAllowed();
    {
        std::lock_guard lock(mutex_);
        if (!allowed) {
            // Pending until uploads are allowed again.
            failed_.insert(heldWhilePaused_.begin(), heldWhilePaused_.end());
            heldWhilePaused_.clear();
            return;
        }
        // Still unsent until the request has taken them over.
        held = claimLocked(heldWhilePaused_);
        heldWhilePaused_.clear();
    }
    pushRecordNames(held);
    handedOver(held);
}

Syncable::Pipe SyncObject::pipeToEngine() const {
    std::lock_guard lock(mutex_);
    return pipe_;
}

void SyncObject::setPipeToEngine(Pipe pipe) {
    std::lock_guard lock(mutex_);
    pipe_ = std::move(pipe);
}

void SyncObject::uploadStarted(const std::vector<CKRecordID>& saved, const std::vector<CKRecordID>& deleted) {
    std::lock_guard lock(mutex_);
    for (const auto& id : saved) ++sending_[id.recordName];
    for (const auto& id : deleted) ++sending_[id.recordName];
}

void SyncObject::uploadEnded(const std::vector<CKRecordID>& saved, const std::vector<CKRecordID>& deleted,
                             const std::optional<platform::CKError>& error) {
    std::set<std::string> failedNow;
    // Saves the cloud refused because it deleted the record after this device last
    // fetched: the deletion wins, the record goes here too.
    std::vector<CKRecordID> deletedInCloud;
    // Whether nothing else failed but for those refusals (the rest of an atomic request).
    bool onlyRefusals = false;
    if (error) {
        if (error->partialErrors.empty()) {
            for (const auto& id : saved) failedNow.insert(id.recordName);
            for (const auto& id : deleted) failedNow.insert(id.recordName);
        } else {
            std::set<std::string> savedNames;
            for (const auto& id : saved) savedNames.insert(id.recordName);
            onlyRefusals = true;
            for (const auto& item : error->partialErrors) {
                failedNow.insert(item.itemID.recordName);
                if (item.code == platform::CKErrorCode::unknownItem && savedNames.count(item.itemID.recordName)) {
                    deletedInCloud.push_back(item.itemID);
                } else if (item.code != platform::CKErrorCode::batchRequestFailed) {
                    onlyRefusals = false;
                }
            }
            onlyRefusals = onlyRefusals && !deletedInCloud.empty();
        }
    }
    std::set<std::string> refused;
    for (const auto& id : deletedInCloud) refused.insert(id.recordName);
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        // The failed ones go to failed_ below in the same step, so they stay protected.
        for (const auto& id : saved) unmarkSendingLocked(id.recordName);
        for (const auto& id : deleted) unmarkSendingLocked(id.recordName);
        for (const auto& id : saved) {
            if (failedNow.count(id.recordName)) continue;
            failed_.erase(id.recordName);
            ++traffic_.sentRecords;
        }
        for (const auto& id : deleted) {
            if (!failedNow.count(id.recordName)) {
                ++traffic_.sentDeletions;
                failed_.erase(id.recordName);
                confirmedDeletions_.insert(id.recordName);
            }
        }
        for (const auto& name : failedNow) {
            if (!refused.count(name)) failed_.insert(name);
        }
        // A failed one that changed meanwhile goes with the retry, after the delay
        // the error asks for, in its state of then.
        for (const auto& name : failedNow) waitingForRequest_.erase(name);
        // Confirmed, unless a later change of it is still to go.
        auto confirm = [&](const std::string& name) {
            if (!failedNow.count(name) && !hasUnsentChangeLocked(name)) localChanges_.erase(name);
        };
        for (const auto& id : saved) confirm(id.recordName);
        for (const auto& id : deleted) confirm(id.recordName);
        // The cloud holds the state it confirmed (the deletion of a soft-deleted one):
        // a push of everything leaves the record out until it changes here again, so
        // that it never writes this device's copy over a newer one another device
        // saved meanwhile.
        auto note = [&](const std::string& name) {
            if (failedNow.count(name)) return;
            auto print = sentPrints_.find(name);
            if (print == sentPrints_.end()) return;
            // Deleted by the cloud while its save was out: removed here, and deleted again.
            if (!deletedWhileSaving_.count(name)) ledger_->set(name, print->second);
            if (!sending_.count(name)) sentPrints_.erase(print);
        };
        for (const auto& id : saved) note(id.recordName);
        for (const auto& id : deleted) note(id.recordName);
        storeLocalChangesLocked();
        if (!failed_.empty() && !retryScheduled_) retryScheduled_ = schedule = true;
    }
    if (!deletedInCloud.empty()) {
        log().debug("☁️ The cloud deleted " + std::to_string(deletedInCloud.size()) + " " + recordType() +
                    " records this device changed before it learned of it; they are removed here too");
        BackgroundWorker::shared().run([&] {
            for (const auto& id : deletedInCloud) removeDeletedInCloud(id);
        });
    }
    ledger_->flush();
    // What changed while this request was out goes now, in its current state.
    sendWaiting();
    deleteAgainAfterSave(saved, failedNow);
    if (!schedule) return;
    double seconds = error ? error->retryAfterSeconds().value_or(defaultRetrySeconds) : defaultRetrySeconds;
    std::weak_ptr<SyncObject> weak = weak_from_this();
    auto again = [weak] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            self->retryScheduled_ = false;
        }
        self->sendPendingChanges();
    };
    // The rest of a request that failed only for the records the cloud deleted goes
    // again at once: nothing of it needs waiting for.
    if (onlyRefusals) {
        platform::DispatchQueue::main()->async(std::move(again));
    } else {
        ErrorHandler::retry(seconds, std::move(again));
    }
}

void SyncObject::sendPendingChanges() {
    std::set<std::string> again;
    // While uploads are not allowed they stay pending (a push of everything sends
    // them once they are allowed again).
    if (!uploadsAllowed()) return;
    {
        std::lock_guard lock(mutex_);
        // Without an engine they stay pending.
        if (!pipe_) return;
        // Still unsent until the new request has taken them over; those with a
        // request out go when it has ended.
        again = claimLocked(failed_);
        failed_.clear();
    }
    pushRecordNames(again);
    handedOver(again);
}

SyncObject::Traffic SyncObject::traffic() const {
    std::lock_guard lock(mutex_);
    return traffic_;
}

std::set<std::string> SyncObject::pendingRecordNames() const {
    std::lock_guard lock(mutex_);
    std::set<std::string> names = heldWhilePaused_;
    names.insert(failed_.begin(), failed_.end());
    names.insert(waitingForRequest_.begin(), waitingForRequest_.end());
    return names;
}

}  // namespace dorvane
