#pragma once
// A fresh cloud folder per test beside the fresh container root, a sync object
// that only records what reaches it, and a database manager on the private or
// public database of the local cloud.
#include <atomic>
#include <mutex>

#include "DatabaseTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/DatabaseManager.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace frosteltest {

inline const char* const containerID = "iCloud.app.dorvane";

class RecordingSyncObject : public dorvane::Syncable {
public:
    explicit RecordingSyncObject(std::string type) : type_(std::move(type)) {}
    std::string recordType() const override { return type_; }
    platform::CKRecordZoneID zoneID() const override { return {type_ + "sZone"}; }
    std::optional<platform::CKServerChangeToken> zoneChangesToken() const override { return std::nullopt; }
    void setZoneChangesToken(const std::optional<platform::CKServerChangeToken>&) override {}
    bool isCustomZoneCreated() const override { return true; }
    void setIsCustomZoneCreated(bool) override {}
    void registerLocalDatabase() override {}
    void unregisterLocalDatabase() override {}
    void cleanUp() override {}
    void add(const platform::CKRecord& record) override {
        std::lock_guard lock(mutex_);
        added_.push_back(record.recordID().recordName);
    }
    void deleteRecord(const platform::CKRecordID&) override {}
    void resolvePendingRelationships() override {}
    void pushLocalObjectsToCloudKit() override {}
    void pause() override {}
    void resume() override {}
    Pipe pipeToEngine() const override { return pipe_; }
    void setPipeToEngine(Pipe pipe) override { pipe_ = std::move(pipe); }

    std::vector<std::string> added() const {
        std::lock_guard lock(mutex_);
        return added_;
    }

private:
    std::string type_;
    Pipe pipe_;
    mutable std::mutex mutex_;
    std::vector<std::string> added_;
};

class TestManager : public dorvane::DatabaseManager {
public:
    TestManager(platform::CKDatabaseScope scope, std::vector<std::shared_ptr<dorvane::Syncable>> objects)
        : container_(containerID),
          database_(scope == platform::CKDatabaseScope::public_ ? container_.publicCloudDatabase()
                                                                : container_.privateCloudDatabase()),
          objects_(std::move(objects)) {}
    const platform::CKDatabase& database() const override { return database_; }
    const platform::CKContainer& container() const override { return container_; }
    const std::vector<std::shared_ptr<dorvane::Syncable>>& syncObjects() const override { return objects_; }
    void fetchChangesInDatabase(Completion) override { ++fetches; }
    void createCustomZonesIfAllowed() override {}
    void createDatabaseSubscriptionIfHaveNot() override {}

    std::atomic<int> fetches{0};

private:
    platform::CKContainer container_;
    platform::CKDatabase database_;
    std::vector<std::shared_ptr<dorvane::Syncable>> objects_;
};

// Runs what the commits and requests so far set off, hop by hop (main loop, sync
// worker, cloud, store queue), until a whole round sends the cloud nothing more.
// Moves no clock: retries that wait stay waiting. Returns whether it came to rest.
inline bool quiesce() {
    auto& loop = platform::RunLoop::main();
    std::size_t seen = static_cast<std::size_t>(-1);
    for (int round = 0; round < 200; ++round) {
        loop.runUntilIdle();
        dorvane::BackgroundWorker::shared().run([] {});
        platform::LocalCloud::shared().waitForCloudThread();
        dorvane::Database::queue().safeSync([] {});
        loop.runUntilIdle();
        std::size_t count = platform::LocalCloud::shared().requests().size();
        if (count == seen) return true;
        seen = count;
    }
    return false;
}

class FrostelTest : public databasetest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        cloudFolder_ = std::make_unique<testsupport::TemporaryDirectory>();
        platform::LocalCloud::setFolder(cloudFolder_->path());
        platform::LocalCloud::shared().clearFaults();
        platform::LocalCloud::shared().clearRequests();
        platform::LocalCloud::shared().setLatency(0);
    }
    // The bound only ends a wait that would never end: a cloud request writes its
    // records through SQLite, which a machine busy with a whole test run can hold
    // up for many seconds.
    static bool waitFor(const std::function<bool()>& condition) {
        return platform::RunLoop::main().runUntil(condition, 90);
    }
    const std::filesystem::path& cloudFolder() const { return cloudFolder_->path(); }

private:
    std::unique_ptr<testsupport::TemporaryDirectory> cloudFolder_;
};

}  // namespace frosteltest
