#pragma once
// The engine's link to the public database: no zones and no change tokens, so a
// pull queries every record of each synced type, and a query subscription per
// type is saved at every set-up. Callable from any thread; callbacks run on the
// main queue, once per type whose query completed.
#include "core/Frostel/DatabaseManager.hpp"

namespace dorvane {

class PublicDatabaseManager : public DatabaseManager {
public:
    PublicDatabaseManager(std::vector<std::shared_ptr<Syncable>> objects, platform::CKContainer container);

    const platform::CKDatabase& database() const override { return database_; }
    const platform::CKContainer& container() const override { return container_; }
    const std::vector<std::shared_ptr<Syncable>>& syncObjects() const override { return syncObjects_; }

    void fetchChangesInDatabase(Completion callback) override { runQueriesOfAllSyncObjects(std::move(callback)); }
    void createCustomZonesIfAllowed() override {}
    void createDatabaseSubscriptionIfHaveNot() override;

private:
    platform::CKContainer container_;
    platform::CKDatabase database_;
    std::vector<std::shared_ptr<Syncable>> syncObjects_;
};

}  // namespace dorvane
