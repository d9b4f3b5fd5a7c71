#pragma once
// The sync engine's interface of one synced record type (its sync object): its
// record type and zone, its zone's change token and zone flag, the local
// observation that hands changes to the engine through pipeToEngine, and the
// writes of records that arrive from the cloud. Threads: see each implementation.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloudkit/CKError.hpp"
#include "platform/cloudkit/CKRecord.hpp"
#include "platform/cloudkit/CKServerChangeToken.hpp"

namespace dorvane {

class Syncable {
public:
    // Records to save and record ids to delete, sent in one request.
    using Pipe = std::function<void(std::vector<platform::CKRecord>, std::vector<platform::CKRecordID>)>;

    virtual ~Syncable() = default;

    virtual std::string recordType() const = 0;
    virtual platform::CKRecordZoneID zoneID() const = 0;
    virtual std::optional<platform::CKServerChangeToken> zoneChangesToken() const = 0;
    virtual void setZoneChangesToken(const std::optional<platform::CKServerChangeToken>& token) = 0;
    virtual bool isCustomZoneCreated() const = 0;
    virtual void setIsCustomZoneCreated(bool created) = 0;
    virtual void registerLocalDatabase() = 0;
    virtual void unregisterLocalDatabase() = 0;
    virtual void cleanUp() = 0;
    virtual void add(const platform::CKRecord& record) = 0;
    virtual void deleteRecord(const platform::CKRecordID& recordID) = 0;
    // A fetch's records and deletions, in the order the cloud sent them. They may
    // wait to be written together (a bounded number at a time) until
    // writeFetched(); a call that writes what waited throws when that write failed,
    // as writeFetched() does. Unless overridden, each is written at once.
    virtual void addFetched(const platform::CKRecord& record) { add(record); }
    virtual void deleteFetched(const platform::CKRecordID& recordID) { deleteRecord(recordID); }
    // Writes what the fetch handed over and is still waiting; throws when some of it
    // could not be written (the caller keeps the zone's old token, so that the next
    // fetch brings it again). Nothing waits afterwards, written or not.
    virtual void writeFetched() {}
    virtual void resolvePendingRelationships() = 0;
    virtual void pushLocalObjectsToCloudKit() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual Pipe pipeToEngine() const = 0;
    virtual void setPipeToEngine(Pipe pipe) = 0;
    // A request with these ids is about to be sent (any thread); uploadEnded follows
    // once for each call.
    virtual void uploadStarted(const std::vector<platform::CKRecordID>& saved,
                               const std::vector<platform::CKRecordID>& deleted) {
        (void)saved;
        (void)deleted;
    }
    // Sends what is still waiting to be sent (an earlier process's unconfirmed
    // changes included); called once the engine is ready.
    virtual void sendPendingChanges() {}
    // How a request made through the pipe ended (main queue): the ids it saved and
    // deleted, and its error (partialErrors name the items that failed).
    virtual void uploadEnded(const std::vector<platform::CKRecordID>& saved,
                             const std::vector<platform::CKRecordID>& deleted,
                             const std::optional<platform::CKError>& error) {
        (void)saved;
        (void)deleted;
        (void)error;
    }
};

}  // namespace dorvane
