#pragma once
// The engine's link to the user's private database: one custom zone per synced
// record type, remote changes fetched with change tokens (the database's and
// each zone's, kept in the standard user defaults), and the database
// subscription "private_changes" that makes the cloud push on every change.
//
// Beyond the plain fetch: every fetch ends by calling its callback (with the
// error when it failed, also an ordinary offline failure); a zone's token is
// stored only after the fetched records of the zone were written; a zone the
// cloud no longer has clears its flag and the subscription's, and both are
// made again. A set-up that finds the subscription flag set asks the cloud for
// the subscription and, when the cloud no longer has it, clears the flag and
// saves it again. Callable from any thread; callbacks run on the main queue.
#include "core/Frostel/DatabaseManager.hpp"

namespace dorvane {

class PrivateDatabaseManager : public DatabaseManager {
public:
    PrivateDatabaseManager(std::vector<std::shared_ptr<Syncable>> objects, platform::CKContainer container);

    const platform::CKDatabase& database() const override { return database_; }
    const platform::CKContainer& container() const override { return container_; }
    const std::vector<std::shared_ptr<Syncable>>& syncObjects() const override { return syncObjects_; }

    void fetchChangesInDatabase(Completion callback) override;
    void fetchChangesInZones(Completion callback);
    void createCustomZonesIfAllowed() override;
    void createDatabaseSubscriptionIfHaveNot() override;
    void uploadFailed(const platform::CKError& error) override;

private:
    std::shared_ptr<Syncable> syncObject(const platform::CKRecordZoneID& zoneID) const;
    // The zone is gone from the cloud: forget that it and the subscription exist, make them again.
    void zoneLost(const platform::CKRecordZoneID& zoneID);
    void verifyDatabaseSubscription();
    void saveDatabaseSubscription();

    platform::CKContainer container_;
    platform::CKDatabase database_;
    std::vector<std::shared_ptr<Syncable>> syncObjects_;
};

}  // namespace dorvane
