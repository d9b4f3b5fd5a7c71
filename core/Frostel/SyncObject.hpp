#pragma once
// The sync object of one synced record class of the store: it observes every
// record of the class on the background worker's thread and hands inserted and
// modified records to the engine (a soft-deleted record as an id to delete),
// writes records arriving from the cloud without telling its own observation,
// keeps its zone's change token and zone flag in the standard user defaults, and
// purges soft-deleted records at exit.
//
// Nothing is lost on the way out: changes made while paused are remembered and
// sent on resume; records whose upload failed stay pending and are sent again
// after the delay the error asks for (30 seconds when it names none); a
// soft-deleted record is purged only once the cloud confirmed its deletion.
// A local change the cloud does not have yet (held, failed, or on its way) is
// not overwritten by the cloud's version arriving meanwhile: it is sent after
// that version and replaces it, as it would have had it been sent first.
// A record has at most one request under way: a change made while one is out
// waits for it to end and then goes in its state of that moment, so that an
// older state (a save retried after the cloud's delay) never lands after a newer
// one (the deletion that followed it) and brings a deleted record back.
// A deletion from the cloud wins over a local change of the record: what was
// pending of it is dropped, and a save of it under way meanwhile is followed by
// the deletion again. A save the cloud refuses because it deleted the record
// after this device last fetched (unknownItem) removes the record here too.
// A fetch's records and deletions are written in their order, a bounded number
// (fetchedBatchSize) in one transaction, so that a fetch costs a few commits and
// not one per record; a record whose stored object already holds what it brings
// is confirmed without a write. A batch whose write fails is written again record
// by record, so that only what cannot be written is left out, and the failure
// is thrown, so that the caller does not advance its change token past it. A fetched record that cannot stand for an
// object (see CloudRecordRecoverable::refusal) is skipped and logged; rows
// without an id, left by an earlier fault, are removed when the observation starts.
//
// What the cloud last confirmed of each record (a fingerprint of the local state
// it holds) is kept in the sync engine's ledger beside the store (CloudLedger), so
// that a push of everything, in this process or a later one, leaves out every
// record whose current state the cloud already holds: an unchanged copy never
// goes over a newer one another device saved meanwhile.
//
// While uploads are not allowed (the person turned sync off: setUploadsAllowed)
// nothing leaves the sync object: changes, failures and what waited stay pending
// until a push of everything once they are allowed again.
//
// The names of records changed here and not yet confirmed by the cloud are kept
// in the standard user defaults ("<Class>frostel.pendingRecordNames"), so that a
// process that ends before they reached the cloud leaves them pending: the next
// process protects them from its first pull and sends them once the engine is
// ready (sendPendingChanges).
//
// Threads: store work runs on the background worker (callers wait for it; a
// fetch's records wait in a guarded queue until a batch's worth is written);
// pause/resume/pushLocalObjectsToCloudKit on the caller's thread with their own
// store handle; uploadEnded on the main queue. The pending sets are guarded.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Frostel/CloudLedger.hpp"
#include "core/Frostel/PendingRelationshipsWorker.hpp"
#include "core/Frostel/Syncable.hpp"
#include "platform/objectstore/Configuration.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/objectstore/Results.hpp"

namespace dorvane {

class SyncObject : public Syncable, public std::enable_shared_from_this<SyncObject> {
public:
    // Seconds before a failed upload is sent again when the error names no delay.
    static constexpr double defaultRetrySeconds = 30;

    SyncObject(platform::ObjectStoreConfiguration storeConfiguration,
               std::shared_ptr<const platform::ObjectSchema> schema, bool canPauseSync,
               std::array<std::shared_ptr<PendingRelationships>, 3> pendingWorkers = {});
    ~SyncObject() override;

    const platform::ObjectStoreConfiguration& storeConfiguration() const { return storeConfiguration_; }
    bool canPauseSync() const { return canPauseSync_; }
    bool isPaused() const { return paused_; }

    std::string recordType() const override;
    platform::CKRecordZoneID zoneID() const override;
    std::optional<platform::CKServerChangeToken> zoneChangesToken() const override;
    void setZoneChangesToken(const std::optional<platform::CKServerChangeToken>& token) override;
    bool isCustomZoneCreated() const override;
    void setIsCustomZoneCreated(bool created) override;
    void registerLocalDatabase() override;
    void unregisterLocalDatabase() override;
    void cleanUp() override;
    void add(const platform::CKRecord& record) override;
    void deleteRecord(const platform::CKRecordID& recordID) override;
    void addFetched(const platform::CKRecord& record) override;
    void deleteFetched(const platform::CKRecordID& recordID) override;
    void writeFetched() override;
    void resolvePendingRelationships() override;
    // The most fetched records and deletions written in one transaction.
    static constexpr std::size_t fetchedBatchSize = 300;
    void pushLocalObjectsToCloudKit() override;
    void pause() override;
    void resume() override;
    Pipe pipeToEngine() const override;
    void setPipeToEngine(Pipe pipe) override;
    void uploadStarted(const std::vector<platform::CKRecordID>& saved,
                       const std::vector<platform::CKRecordID>& deleted) override;
    void uploadEnded(const std::vector<platform::CKRecordID>& saved, const std::vector<platform::CKRecordID>& deleted,
                     const std::optional<platform::CKError>& error) override;

    // Lifts the pause and hands over what changed while paused (records to save,
    // ids to delete), instead of sending it through the pipe. The names stay
    // protected from the cloud's versions until handedOver(names), to be called
    // once their request was started (uploadStarted).
    struct HeldChanges {
        std::vector<platform::CKRecord> records;
        std::vector<platform::CKRecordID> ids;
        std::set<std::string> names;
    };
    HeldChanges resumeTakingHeldChanges();
    void handedOver(const std::set<std::string>& names);
    // The cloud records of every record that is not soft-deleted, read now (records
    // this process took from the cloud or had confirmed by it, and did not change
    // since, are left out), and, with
    // `withDeletions`, the ids of the soft-deleted ones whose deletion the cloud has
    // not confirmed, in the store's order. Records with a request under way are left
    // out (it brings the cloud their state); handedOver(names) once the request
    // started.
    HeldChanges takeAllForPush(bool withDeletions);
    // What this process exchanged with the cloud: records and deletions the cloud
    // confirmed, records written and removed from it.
    struct Traffic {
        std::size_t sentRecords = 0, sentDeletions = 0, receivedRecords = 0, receivedDeletions = 0;
    };
    Traffic traffic() const;
    // Record names waiting to be sent (held while paused, failed, or waiting for
    // the request under way to end), for tests.
    std::set<std::string> pendingRecordNames() const;
    // Sends the current state of every record waiting to be sent again (failed, or
    // left unconfirmed by an earlier process) now (main queue).
    void sendPendingChanges() override;
    // The user-defaults key of the stored names of unconfirmed local changes.
    std::string pendingRecordNamesKey() const;
    // Whether uploads may go now (asked at each send; none: always). The cloud
    // service passes the person's sync switch.
    void setUploadsAllowed(std::function<bool()> allowed);
    // Properties the sync writes itself without telling observers (the device's
    // last sync date): a change of them alone is no change to send, in this process
    // or a later one. Set before the object is used.
    void setBookkeepingProperties(std::set<std::string> properties);
    // The sync engine's ledger of what the cloud confirmed, for tests and the host.
    CloudLedger& ledger() { return *ledger_; }

private:
    void handleChange(const platform::ResultsChange& change);
    void rememberAll();
    void send(const std::vector<platform::Object>& objects, platform::ObjectStore& store);
    // The records and ids of the objects, remembering what each carried so that the
    // cloud's confirmation can be noted in the ledger.
    std::pair<std::vector<platform::CKRecord>, std::vector<platform::CKRecordID>> changesOf(
        const std::vector<platform::Object>& objects, platform::ObjectStore& store);
    bool uploadsAllowed() const;
    // Whether the cloud holds the object's current state (the ledger's fingerprint matches).
    bool cloudHolds(const std::string& name, const platform::Object& object);
    std::vector<platform::Object> objectsNamed(const std::set<std::string>& names, platform::ObjectStore& store) const;
    // Sends the current state of the named records (absent ones are skipped).
    void pushRecordNames(const std::set<std::string>& names);
    // Whether the record has a local change the cloud has not confirmed. REQUIRES: mutex_ held.
    bool hasUnsentChangeLocked(const std::string& name) const;
    // Counts names as under way / no longer. REQUIRES: mutex_ held.
    void markSendingLocked(const std::set<std::string>& names);
    void unmarkSendingLocked(const std::string& name);
    // Of `names`, those that may go now, counted as under way; the others have a
    // request out and, with `busyOnesWait`, wait for it in waitingForRequest_.
    // REQUIRES: mutex_ held.
    std::set<std::string> claimLocked(const std::set<std::string>& names, bool busyOnesWait = true);
    // Sends the current state of the waiting records whose request has ended.
    void sendWaiting();
    // Deletes in the cloud again the records of `saved` that the cloud deleted while
    // their save was under way, once no request carries them.
    void deleteAgainAfterSave(const std::vector<platform::CKRecordID>& saved, const std::set<std::string>& failedNow);
    // Removes a record the cloud deleted, with its asset files, and drops what was
    // pending of it. Worker thread.
    void removeDeletedInCloud(const platform::CKRecordID& recordID);
    // A fetched record, or the id of a fetched deletion.
    struct Fetched {
        std::optional<platform::CKRecord> record;
        platform::CKRecordID deletion;
    };
    // Queues a fetched change in its order; returns whether a batch's worth waits.
    bool takeIn(Fetched change);
    // Writes what waits in fetched_ (worker thread); throws when some could not be written.
    void writeWaitingFetched();
    // The store's file, named when its write fails.
    std::filesystem::path storePath() const;
    // Writes the changes in one transaction, then notes what it took; the reasons
    // records were skipped go to `skipped`. Throws when the write failed (nothing of
    // it is noted then). Worker thread.
    void writeFetchedBatch(const std::vector<Fetched>& batch, std::vector<std::string>& skipped);
    // Inside the write: stores the fetched record unless a local change of it is
    // pending, it is refused, or the store holds it already. Returns whether it was
    // taken, with the fingerprint of what is stored now.
    bool takeFetched(platform::ObjectStore& store, const platform::CKRecord& record, std::vector<std::string>& skipped,
                     std::optional<std::string>& print);
    // Once committed: what the cloud holds of a record taken from it, and of one it deleted.
    void noteTaken(const std::string& name, std::optional<std::string> print);
    void noteRemoved(const platform::CKRecordID& recordID);
    // Writes localChanges_ to the user defaults when it differs from what was
    // written last. REQUIRES: mutex_ held (so that writes keep their order).
    void storeLocalChangesLocked();

    platform::ObjectStoreConfiguration storeConfiguration_;
    std::shared_ptr<const platform::ObjectSchema> schema_;
    bool canPauseSync_;
    std::array<std::shared_ptr<PendingRelationships>, 3> pendingWorkers_;
    std::set<std::string> bookkeeping_;
    std::atomic<bool> paused_{false};

    mutable std::mutex mutex_;
    Pipe pipe_;
    std::set<std::string> heldWhilePaused_;
    std::set<std::string> failed_;
    std::set<std::string> confirmedDeletions_;
    // Record name → requests under way that carry it (or being handed over).
    std::map<std::string, int> sending_;
    // Changed while a request carrying them was out: sent when it has ended.
    std::set<std::string> waitingForRequest_;
    std::function<bool()> uploadsAllowed_;
    // Record name → fingerprint of the state last handed to a request.
    std::map<std::string, std::string> sentPrints_;
    // Changed here and not confirmed by the cloud yet (stored, see above).
    std::set<std::string> localChanges_;
    std::set<std::string> storedLocalChanges_;
    // Deleted by the cloud while a save of theirs was under way.
    std::set<std::string> deletedWhileSaving_;
    bool retryScheduled_ = false;
    Traffic traffic_;
    // What the cloud confirmed of each record (own lock; outlives the process).
    std::unique_ptr<CloudLedger> ledger_;

    // Worker thread only.
    std::shared_ptr<platform::ObjectStore> workerStore_;
    std::optional<platform::Results> observed_;
    std::unique_ptr<platform::NotificationToken> notificationToken_;
    std::map<std::string, std::string> known_;  // record name → what it held when last seen

    // Handed over by a fetch, not written yet. Queued on the fetch's own thread,
    // so that a record costs no hop to the worker; the worker writes a batch at a
    // time (a full batch, or at writeFetched()).
    std::mutex fetchedMutex_;
    std::vector<Fetched> fetched_;
};

}  // namespace dorvane
