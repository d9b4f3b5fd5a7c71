#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/PrivateDatabaseManager.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/StoreWrites.hpp"
#include "platform/foundation/ForkGate.hpp"

using namespace dorvane;
using platform::CKErrorCode;
using platform::CKOperationKind;
using platform::LocalCloud;

namespace {

class FrostelSyncObjectTest : public frosteltest::FrostelTest {
protected:
    void SetUp() override {
        FrostelTest::SetUp();
        store = openStore();
        pickups = std::make_shared<SyncObject>(store->configuration(), store->schema("Pickup"), true);
        pickups->setPipeToEngine(
            [this](std::vector<platform::CKRecord> records, std::vector<platform::CKRecordID> ids) {
                std::lock_guard lock(mutex);
                for (const auto& record : records) saved.push_back(record.recordID().recordName);
                for (const auto& id : ids) deleted.push_back(id.recordName);
            });
    }
    void TearDown() override {
        pickups.reset();
        FrostelTest::TearDown();
    }
    // The worker has delivered what the commits so far caused, and the main loop ran.
    void settle() {
        BackgroundWorker::shared().run([] {});
        LocalCloud::shared().waitForCloudThread();
        platform::RunLoop::main().runUntilIdle();
        BackgroundWorker::shared().run([] {});
        platform::RunLoop::main().runUntilIdle();
    }
    std::string addPickup() {
        Pickup pickup(clock->now(), clock->now().addingTimeInterval(60));
        StoreWrites::add(*store, pickup);
        return *pickup.id;
    }
    void softDelete(const std::string& id) {
        auto object = store->object("Pickup", id);
        StoreWrites::markDeleted(*store, *object);
    }
    std::vector<std::string> savedNames() {
        std::lock_guard lock(mutex);
        return saved;
    }
    std::vector<std::string> deletedNames() {
        std::lock_guard lock(mutex);
        return deleted;
    }

    std::shared_ptr<platform::ObjectStore> store;
    std::shared_ptr<SyncObject> pickups;
    std::mutex mutex;
    std::vector<std::string> saved, deleted;
};

TEST_F(FrostelSyncObjectTest, LocalInsertsGoAsRecordsSoftDeletionsAsIdsRemovalsNotAtAll) {
    pickups->registerLocalDatabase();
    std::string id = addPickup();
    settle();
    EXPECT_EQ(savedNames(), std::vector<std::string>{id});
    EXPECT_TRUE(deletedNames().empty());

    softDelete(id);
    settle();
    EXPECT_EQ(savedNames().size(), 1u);
    EXPECT_EQ(deletedNames(), std::vector<std::string>{id});
    EXPECT_TRUE(store->object("Pickup", id)) << "the record stays until it is purged";

    store->write([&] { store->remove(*store->object("Pickup", id)); });
    settle();
    EXPECT_EQ(savedNames().size(), 1u);
    EXPECT_EQ(deletedNames().size(), 1u);
}

TEST_F(FrostelSyncObjectTest, ChangesMadeWhilePausedAreSentOnResume) {
    pickups->registerLocalDatabase();
    pickups->pause();
    std::string kept = addPickup();
    std::string gone = addPickup();
    softDelete(gone);
    settle();
    EXPECT_TRUE(savedNames().empty());
    EXPECT_EQ(pickups->pendingRecordNames().size(), 2u);

    pickups->resume();
    settle();
    EXPECT_FALSE(pickups->isPaused());
    EXPECT_EQ(savedNames(), std::vector<std::string>{kept});
    EXPECT_EQ(deletedNames(), std::vector<std::string>{gone});
}

TEST_F(FrostelSyncObjectTest, AFocusTypeThatCannotPauseKeepsSending) {
    auto focuses = std::make_shared<SyncObject>(store->configuration(), store->schema("Focus"), false);
    focuses->pause();
    EXPECT_FALSE(focuses->isPaused());
}

TEST_F(FrostelSyncObjectTest, ARecordFromTheCloudIsWrittenWithoutComingBack) {
    pickups->registerLocalDatabase();
    std::string id = addPickup();
    settle();
    ASSERT_EQ(savedNames().size(), 1u);

    Pickup fromCloud(clock->now().addingTimeInterval(-600), clock->now().addingTimeInterval(-500));
    fromCloud.deviceId = "DEVICE-B";
    auto record = CloudRecordConvertible::record(fromCloud.toObject());
    pickups->add(record);
    auto changed = store->object<Pickup>(id);
    Pickup updated = *changed;
    updated.end = clock->now().addingTimeInterval(120);
    auto updatedRecord = CloudRecordConvertible::record(updated.toObject());
    pickups->add(updatedRecord);
    settle();

    EXPECT_EQ(savedNames().size(), 1u) << "nothing written from the cloud is sent back";
    ASSERT_TRUE(store->object<Pickup>(*fromCloud.id));
    EXPECT_EQ(store->object<Pickup>(*fromCloud.id)->deviceId, "DEVICE-B");
    EXPECT_EQ(store->object<Pickup>(id)->end, updated.end);

    pickups->deleteRecord(record.recordID());
    EXPECT_FALSE(store->object<Pickup>(*fromCloud.id));
    EXPECT_EQ(pickups->traffic().receivedRecords, 2u);
    EXPECT_EQ(pickups->traffic().receivedDeletions, 1u);
}

// A change costs what it changed, not the size of its class: the sync object hands
// over one edit among 20,000 pickups about as fast as one among 200. Timed from the
// commit's end (the store's own bookkeeping is not the sync object's) to the hand-over,
// the best of a few edits.
TEST_F(FrostelSyncObjectTest, AChangeCostsWhatItChangedNotTheSizeOfItsClass) {
    auto addPickups = [&](std::size_t count) {
        store->write([&] {
            for (std::size_t i = 0; i < count; ++i) {
                auto start = clock->now().addingTimeInterval(-static_cast<double>(i) * 120);
                store->add(Pickup(start, start.addingTimeInterval(60)).toObject());
            }
        });
    };
    auto costOfOneChange = [&](double newEnd) {
        pickups->registerLocalDatabase();
        double best = 1e9;
        for (int round = 0; round < 7; ++round) {
            auto object = store->objects("Pickup").at(static_cast<std::size_t>(round));
            std::size_t before = savedNames().size();
            StoreWrites::editPickup(*store, object, clock->now().addingTimeInterval(newEnd + round));
            auto started = std::chrono::steady_clock::now();
            if (!platform::RunLoop::main().runUntil([&] { return savedNames().size() > before; }, 30)) return -1.0;
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            settle();
        }
        pickups->unregisterLocalDatabase();
        return best;
    };
    addPickups(200);
    double few = costOfOneChange(10);
    ASSERT_GE(few, 0) << "the change was not handed over";
    addPickups(19800);
    double many = costOfOneChange(20);
    ASSERT_GE(many, 0) << "the change was not handed over";
    EXPECT_LT(many, 3 * few + 0.02) << "one change among 200: " << few * 1000 << " ms, among 20,000: " << many * 1000
                                     << " ms";
}

TEST_F(FrostelSyncObjectTest, TheTokenAndZoneFlagAreKeptUnderTheClassKeys) {
    EXPECT_FALSE(pickups->zoneChangesToken());
    EXPECT_FALSE(pickups->isCustomZoneCreated());
    pickups->setIsCustomZoneCreated(true);
    EXPECT_TRUE(platform::UserDefaults::standard()->object("Pickupfrostel.keys.hasCustomZoneCreatedKey"));
    EXPECT_TRUE(pickups->isCustomZoneCreated());
    EXPECT_EQ(pickups->zoneID().zoneName, "PickupsZone");
}

// A fetch's change and deletion of one record are applied in the cloud's order,
// even when both wait to be written together: the later one is what remains.
TEST_F(FrostelSyncObjectTest, AFetchsChangesAndDeletionsKeepTheirOrder) {
    struct Case {
        const char* what;
        bool deletionLast;
    };
    for (const Case& c : {Case{"a change, then the deletion", true}, Case{"a deletion, then the change", false}}) {
        SCOPED_TRACE(c.what);
        std::string id = addPickup();
        Pickup theirs = *store->object<Pickup>(id);
        theirs.deviceId = "DEVICE-B";
        auto record = CloudRecordConvertible::record(theirs.toObject());
        Pickup other(clock->now().addingTimeInterval(-900), clock->now().addingTimeInterval(-800));
        auto before = pickups->traffic();
        if (c.deletionLast) {
            pickups->addFetched(record);
            pickups->deleteFetched(record.recordID());
        } else {
            pickups->deleteFetched(record.recordID());
            pickups->addFetched(record);
        }
        pickups->addFetched(CloudRecordConvertible::record(other.toObject()));
        pickups->writeFetched();
        store->refresh();
        auto stored = store->object<Pickup>(id);
        if (c.deletionLast) {
            EXPECT_FALSE(stored);
        } else {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->deviceId, "DEVICE-B");
        }
        EXPECT_TRUE(store->object<Pickup>(*other.id));
        EXPECT_EQ(pickups->traffic().receivedRecords - before.receivedRecords, 2u);
        EXPECT_EQ(pickups->traffic().receivedDeletions - before.receivedDeletions, 1u);
    }
}

// Through the private manager and the local cloud.
class FrostelUploadTest : public FrostelSyncObjectTest {
protected:
    void SetUp() override {
        FrostelSyncObjectTest::SetUp();
        manager = std::make_shared<PrivateDatabaseManager>(std::vector<std::shared_ptr<Syncable>>{pickups},
                                                           platform::CKContainer(frosteltest::containerID));
        manager->connectSyncObjectPipes();
        manager->createCustomZonesIfAllowed();
        ASSERT_TRUE(waitFor([&] { return pickups->isCustomZoneCreated(); }));
        // The pull and the push of everything that follow the zones' creation.
        ASSERT_TRUE(frosteltest::quiesce());
        pickups->registerLocalDatabase();
        LocalCloud::shared().clearRequests();
    }
    void TearDown() override {
        manager.reset();
        FrostelSyncObjectTest::TearDown();
    }
    // Record names saved and deleted by the cloud's successful modify requests.
    std::pair<std::vector<std::string>, std::size_t> cloudWrites() {
        LocalCloud::shared().waitForCloudThread();
        std::vector<std::string> names;
        std::size_t deletions = 0;
        for (const auto& request : LocalCloud::shared().requests()) {
            if (request.kind != CKOperationKind::modifyRecords || request.error) continue;
            names.insert(names.end(), request.recordNames.begin(), request.recordNames.end());
            deletions += request.recordIDsToDelete;
        }
        return {names, deletions};
    }
    // Another device's version of the pickup (ending five minutes from now, told in
    // `end`) arrives from the cloud.
    void receiveOtherDevicesVersion(const std::string& id, platform::Date* end = nullptr) {
        Pickup theirs = *store->object<Pickup>(id);
        theirs.end = clock->now().addingTimeInterval(300);
        if (end) *end = *theirs.end;
        std::atomic<bool> done{false};
        manager->syncRecordsToCloudKit({CloudRecordConvertible::record(theirs.toObject())}, {},
                                       [&](const auto&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done.load(); }));
    }
    std::shared_ptr<PrivateDatabaseManager> manager;
};

TEST_F(FrostelUploadTest, AFailedUploadStaysPendingAndIsSentAgainAfterTheDelay) {
    LocalCloud::shared().injectFault({CKErrorCode::quotaExceeded, 1.0, 1, 30, CKOperationKind::modifyRecords});
    std::string id = addPickup();
    settle();
    EXPECT_TRUE(cloudWrites().first.empty());
    EXPECT_EQ(pickups->pendingRecordNames(), std::set<std::string>{id});

    platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds + 1);
    settle();
    EXPECT_EQ(cloudWrites().first, std::vector<std::string>{id});
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
}

// The other device's version arrives while this device's change has not reached the
// cloud yet (its upload failed): the local change stays and is sent after it, so
// both end with it instead of the retry sending the other version back.
TEST_F(FrostelUploadTest, AChangeNotYetInTheCloudOutlivesTheCloudsVersionArrivingMeanwhile) {
    std::string id = addPickup();
    settle();
    ASSERT_EQ(cloudWrites().first, std::vector<std::string>{id});
    receiveOtherDevicesVersion(id);

    LocalCloud::shared().injectFault({CKErrorCode::quotaExceeded, 1.0, 1, 30, CKOperationKind::modifyRecords});
    const platform::Date ours = clock->now().addingTimeInterval(120);
    auto object = store->object("Pickup", id);
    StoreWrites::editPickup(*store, *object, ours);
    settle();
    ASSERT_EQ(pickups->pendingRecordNames(), std::set<std::string>{id});

    auto pull = [&] {
        std::optional<std::optional<platform::CKError>> result;
        manager->fetchChangesInDatabase([&](const std::optional<platform::CKError>& error) { result = error; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_FALSE(result && *result);
        settle();
        store->refresh();
        return store->object<Pickup>(id)->end;
    };
    EXPECT_EQ(pull(), ours) << "the cloud's version does not replace a change still to be sent";

    platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds + 1);
    settle();
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
    EXPECT_EQ(pull(), ours) << "the change reached the cloud after the other version";
}

// The process ends while the cloud refuses the change; the next one, on the same
// container files, keeps the change through its first pull (the cloud still holds
// the other version) and sends it once the cloud takes uploads again.
TEST_F(FrostelUploadTest, AChangeTheCloudRefusedUntilTheProcessEndedIsSentByTheNextOne) {
    std::string id = addPickup();
    settle();
    ASSERT_EQ(cloudWrites().first, std::vector<std::string>{id});
    receiveOtherDevicesVersion(id);

    LocalCloud::shared().injectFault(
        {CKErrorCode::quotaExceeded, 1.0, std::nullopt, 30, CKOperationKind::modifyRecords});
    const platform::Date ours = clock->now().addingTimeInterval(120);
    auto object = store->object("Pickup", id);
    StoreWrites::editPickup(*store, *object, ours);
    settle();
    ASSERT_EQ(pickups->pendingRecordNames(), std::set<std::string>{id});
    const std::string key = pickups->pendingRecordNamesKey();
    // The process ends: its engine, manager and sync objects go.
    manager.reset();
    pickups.reset();
    settle();

    pickups = std::make_shared<SyncObject>(store->configuration(), store->schema("Pickup"), true);
    EXPECT_EQ(pickups->pendingRecordNames(), std::set<std::string>{id});
    LocalCloud::shared().clearRequests();
    std::optional<std::optional<platform::CKError>> pulled;
    auto engine = SyncEngine::make({pickups}, platform::CKDatabaseScope::private_,
                                   platform::CKContainer(frosteltest::containerID),
                                   [&](auto ready) { ready->pull([&](const auto& error) { pulled = error; }); });
    ASSERT_TRUE(waitFor([&] { return pulled.has_value(); }));
    EXPECT_FALSE(*pulled);
    settle();
    store->refresh();
    EXPECT_EQ(store->object<Pickup>(id)->end, ours) << "the first pull does not replace the unsent change";
    // The engine sends the change after its own first pull, which may end after the
    // one above, and the cloud refuses it again. Its retry waits from the moment the
    // sync object took that refusal: the clock moves only once it has (the request's
    // end reaches the main loop after the cloud's log shows it; meanwhile the change
    // is under way, not pending).
    auto refusedHere = [&] {
        for (const auto& request : LocalCloud::shared().requests()) {
            if (request.kind != CKOperationKind::modifyRecords || !request.error) continue;
            if (std::find(request.recordNames.begin(), request.recordNames.end(), id) != request.recordNames.end())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return refusedHere() && pickups->pendingRecordNames() == std::set<std::string>{id}; }));

    LocalCloud::shared().clearFaults();
    LocalCloud::shared().clearRequests();
    platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds + 1);
    ASSERT_TRUE(frosteltest::quiesce());
    EXPECT_EQ(cloudWrites().first, std::vector<std::string>{id});
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
    EXPECT_FALSE(platform::UserDefaults::standard()->object(key)) << "nothing is left pending once confirmed";
    pulled.reset();
    engine->pull([&](const auto& error) { pulled = error; });
    ASSERT_TRUE(waitFor([&] { return pulled.has_value(); }));
    settle();
    store->refresh();
    EXPECT_EQ(store->object<Pickup>(id)->end, ours) << "the cloud now holds the change";
    engine.reset();
}

// The save of a new pickup waits for its retry (the cloud was busy) when the pickup
// is deleted. Had the deletion gone at once, the retried save would end last and
// leave the deleted pickup live in the cloud and on every device after its next
// pull; it waits for the save instead and goes after it.
TEST_F(FrostelUploadTest, ADeletionWaitsForTheSaveStillOutSoTheRecordDoesNotComeBack) {
    LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 1.0, 1, 30, CKOperationKind::modifyRecords});
    std::string id = addPickup();
    settle();
    softDelete(id);
    settle();
    EXPECT_EQ(cloudWrites().second, 0u) << "the deletion waits for the save's retry";
    EXPECT_EQ(pickups->pendingRecordNames(), std::set<std::string>{id});

    platform::RunLoop::main().runFor(31);
    ASSERT_TRUE(frosteltest::quiesce());
    std::vector<std::string> order;
    for (const auto& request : LocalCloud::shared().requests()) {
        if (request.kind != CKOperationKind::modifyRecords || request.error) continue;
        for (const auto& name : request.recordNames) order.push_back("save " + name);
        for (const auto& name : request.deletedRecordNames) order.push_back("delete " + name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"save " + id, "delete " + id}));
    std::set<std::string> live;
    std::atomic<bool> fetched{false};
    auto fetch = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
        std::vector<platform::CKRecordZoneID>{pickups->zoneID()},
        std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
    fetch->recordChangedBlock = [&](const platform::CKRecord& record) { live.insert(record.recordID().recordName); };
    fetch->fetchRecordZoneChangesCompletionBlock = [&](const auto&) { fetched = true; };
    platform::CKContainer(frosteltest::containerID).privateCloudDatabase().add(fetch);
    ASSERT_TRUE(waitFor([&] { return fetched.load(); }));
    EXPECT_FALSE(live.count(id)) << "the deleted pickup is not live in the cloud";
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
    manager->cleanUp();
    EXPECT_FALSE(store->object("Pickup", id)) << "its deletion was confirmed";
}

// A process saves a new pickup and deletes it while the save is still out; it ends
// before the save ended, leaving it in the cloud, and its deletion unsent. The next
// process takes the save up again and sends the deletion only once the save has
// ended (here after its retry), so the pickup does not come back.
TEST_F(FrostelUploadTest, ADeletionWaitsForTheSaveAnEndedProcessLeftInTheCloud) {
    pickups->unregisterLocalDatabase();
    std::string id = addPickup();
    auto record = CloudRecordConvertible::record(*store->object("Pickup", id), store.get());
    pid_t child = platform::forkProcess();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The process ends while its request waits for the network.
        LocalCloud::shared().setLatency(60);
        manager->syncRecordsToCloudKit({record}, {});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    softDelete(id);
    platform::UserDefaults::standard()->set(pickups->pendingRecordNamesKey(),
                                            platform::PropertyList(platform::PlistArray{platform::PropertyList(id)}));
    manager.reset();
    pickups.reset();

    // The next process: the save it takes up meets a busy zone and is retried.
    LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 1.0, 1, 30, CKOperationKind::modifyRecords});
    pickups = std::make_shared<SyncObject>(store->configuration(), store->schema("Pickup"), true);
    bool ready = false;
    auto engine = SyncEngine::make({pickups}, platform::CKDatabaseScope::private_,
                                   platform::CKContainer(frosteltest::containerID), [&](auto) { ready = true; });
    ASSERT_TRUE(waitFor([&] { return ready; }));
    // What the cloud did with the modify requests: "busy" for a refused one.
    auto writes = [] {
        std::vector<std::string> order;
        for (const auto& request : LocalCloud::shared().requests()) {
            if (request.kind != CKOperationKind::modifyRecords) continue;
            if (request.error) order.push_back("busy");
            if (request.error) continue;
            for (const auto& name : request.recordNames) order.push_back("save " + name);
            for (const auto& name : request.deletedRecordNames) order.push_back("delete " + name);
        }
        return order;
    };
    // The taking-up runs hop by hop on the cloud's thread: wait for its outcome.
    ASSERT_TRUE(waitFor([&] { return !writes().empty(); }));
    ASSERT_TRUE(frosteltest::quiesce());
    EXPECT_EQ(writes(), std::vector<std::string>{"busy"}) << "the deletion waits for the save";
    platform::RunLoop::main().runFor(31);
    EXPECT_TRUE(waitFor([&] { return writes().size() == 3; }));
    ASSERT_TRUE(frosteltest::quiesce());
    EXPECT_EQ(writes(), (std::vector<std::string>{"busy", "save " + id, "delete " + id}));
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
    engine.reset();
}

// Another device deletes a pickup while this device's save of a change to it waits
// for its retry (the cloud was busy). The pull takes the deletion; the save, once
// retried, brings the pickup back to the cloud, so the deletion goes again after it:
// the cloud's deletion wins and the pickup stays deleted.
TEST_F(FrostelUploadTest, ADeletionArrivingWhileASaveIsOutIsSentAgainAfterIt) {
    std::string id = addPickup();
    settle();
    ASSERT_EQ(cloudWrites().first, std::vector<std::string>{id});
    std::atomic<bool> deleted{false};
    manager->syncRecordsToCloudKit({}, {platform::CKRecordID{id, pickups->zoneID()}},
                                   [&](const auto&) { deleted = true; });
    ASSERT_TRUE(waitFor([&] { return deleted.load(); }));

    LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 1.0, 1, 30, CKOperationKind::modifyRecords});
    auto object = store->object("Pickup", id);
    StoreWrites::editPickup(*store, *object, clock->now().addingTimeInterval(120));
    settle();
    std::optional<std::optional<platform::CKError>> pulled;
    manager->fetchChangesInDatabase([&](const std::optional<platform::CKError>& error) { pulled = error; });
    ASSERT_TRUE(waitFor([&] { return pulled.has_value(); }));
    settle();
    store->refresh();
    EXPECT_FALSE(store->object("Pickup", id)) << "the cloud's deletion is taken";

    platform::RunLoop::main().runFor(31);
    ASSERT_TRUE(frosteltest::quiesce());
    auto fetch = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
        std::vector<platform::CKRecordZoneID>{pickups->zoneID()},
        std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
    std::vector<std::string> inCloud;
    std::atomic<bool> fetched{false};
    fetch->recordChangedBlock = [&](const platform::CKRecord& record) {
        inCloud.push_back(record.recordID().recordName);
    };
    fetch->fetchRecordZoneChangesCompletionBlock = [&](const auto&) { fetched = true; };
    manager->database().add(fetch);
    ASSERT_TRUE(waitFor([&] { return fetched.load(); }));
    EXPECT_TRUE(inCloud.empty()) << inCloud.front();
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
}

// A record from the cloud that cannot become an object (one that says it is
// another pickup, one without fields) is skipped without touching the store, and a
// row without an id, as an earlier fault stored it, is removed when the
// observation starts, before anything would convert it.
TEST_F(FrostelUploadTest, RecordsThatCannotBecomeObjectsAndRowsWithoutAnIdAreLeftOut) {
    std::string id = addPickup();
    settle();
    auto before = store->object("Pickup", id);
    ASSERT_TRUE(before);
    platform::CKRecord claims("Pickup", platform::CKRecordID{"OTHER", pickups->zoneID()});
    claims.setObject("id", platform::CKRecordValue(id));
    claims.setObject("end", platform::CKRecordValue(clock->now().addingTimeInterval(600)));
    EXPECT_NO_THROW(pickups->add(claims));
    EXPECT_NO_THROW(pickups->add(platform::CKRecord("Pickup", platform::CKRecordID{"EMPTY", pickups->zoneID()})));
    store->refresh();
    EXPECT_EQ(store->object("Pickup", id), before);
    EXPECT_EQ(store->objects("Pickup").count(), 1u);

    pickups->unregisterLocalDatabase();
    platform::Object damaged(store->schema("Pickup"));
    for (std::size_t i = 0; i < damaged.objectSchema().properties().size(); ++i) damaged.setValue(i, before->value(i));
    damaged.setValue("id", platform::PropertyValue());
    store->write([&] { store->add(damaged); });
    ASSERT_EQ(store->objects("Pickup").count(), 2u);
    pickups->registerLocalDatabase();
    store->refresh();
    EXPECT_EQ(store->objects("Pickup").count(), 1u);
    EXPECT_TRUE(store->object("Pickup", id));
}

// A push of everything while a change's save waits for its retry leaves that record
// out: the save brings the cloud its state, and once it ended nothing of the record
// is left to send (the push does not make it a change of this device's).
TEST_F(FrostelUploadTest, APushOfEverythingLeavesOutARecordWhoseSaveIsOut) {
    std::string id = addPickup();
    settle();
    auto engine = SyncEngine::make({pickups}, platform::CKDatabaseScope::private_,
                                   platform::CKContainer(frosteltest::containerID), {});
    ASSERT_TRUE(frosteltest::quiesce());
    LocalCloud::shared().clearRequests();
    LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 1.0, 1, 30, CKOperationKind::modifyRecords});
    auto object = store->object("Pickup", id);
    StoreWrites::editPickup(*store, *object, clock->now().addingTimeInterval(120));
    settle();
    std::optional<std::optional<platform::CKError>> pushed;
    engine->pushAll([&](const auto& error) { pushed = error; });
    ASSERT_TRUE(waitFor([&] { return pushed.has_value(); }));
    EXPECT_FALSE(*pushed);

    platform::RunLoop::main().runFor(31);
    ASSERT_TRUE(frosteltest::quiesce());
    EXPECT_EQ(cloudWrites().first, std::vector<std::string>{id}) << "one save of the record, the retried one";
    EXPECT_TRUE(pickups->pendingRecordNames().empty());
    EXPECT_FALSE(platform::UserDefaults::standard()->object(pickups->pendingRecordNamesKey()));
    engine.reset();
}

// Another device changes a record this device saved and the cloud confirmed; a push
// of everything that follows leaves the record out instead of writing this device's
// older copy over the newer one. Once the zone was lost, everything goes again.
TEST_F(FrostelUploadTest, APushOfEverythingLeavesOutWhatTheCloudConfirmed) {
    auto engine = SyncEngine::make({pickups}, platform::CKDatabaseScope::private_,
                                   platform::CKContainer(frosteltest::containerID), {});
    ASSERT_TRUE(frosteltest::quiesce());
    std::string id = addPickup();
    settle();
    ASSERT_EQ(cloudWrites().first, std::vector<std::string>{id});
    platform::Date theirEnd;
    receiveOtherDevicesVersion(id, &theirEnd);
    LocalCloud::shared().waitForCloudThread();
    LocalCloud::shared().clearRequests();
    auto pushAll = [&] {
        std::optional<std::optional<platform::CKError>> pushed;
        engine->pushAll([&](const auto& error) { pushed = error; });
        EXPECT_TRUE(waitFor([&] { return pushed.has_value(); }));
        EXPECT_TRUE(pushed && !*pushed);
        EXPECT_TRUE(frosteltest::quiesce());
    };
    pushAll();
    EXPECT_TRUE(cloudWrites().first.empty());
    std::optional<std::optional<platform::CKError>> pulled;
    engine->pull([&](const auto& error) { pulled = error; });
    ASSERT_TRUE(waitFor([&] { return pulled.has_value(); }));
    settle();
    store->refresh();
    EXPECT_EQ(store->object<Pickup>(id)->end, theirEnd) << "the other device's version stays";

    LocalCloud::shared().clearRequests();
    pickups->setIsCustomZoneCreated(false);
    pickups->setIsCustomZoneCreated(true);
    pushAll();
    EXPECT_EQ(cloudWrites().first, std::vector<std::string>{id});
    engine.reset();
}

// Another device's records, more than one batch of them, reach the cloud.
class FrostelFetchTest : public FrostelUploadTest {
protected:
    static constexpr std::size_t count = SyncObject::fetchedBatchSize + 50;
    void SetUp() override {
        FrostelUploadTest::SetUp();
        std::vector<platform::CKRecord> records;
        for (std::size_t i = 0; i < count; ++i) {
            auto start = clock->now().addingTimeInterval(-static_cast<double>(i + 1) * 120);
            Pickup pickup(start, start.addingTimeInterval(60));
            pickup.deviceId = "DEVICE-B";
            ids.push_back(*pickup.id);
            records.push_back(CloudRecordConvertible::record(pickup.toObject()));
        }
        std::atomic<bool> done{false};
        manager->syncRecordsToCloudKit(records, {}, [&](const auto&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done.load(); }));
        LocalCloud::shared().waitForCloudThread();
        LocalCloud::shared().clearRequests();
        // Every commit that changes the pickups, seen from the test's own handle.
        observation = store->objects("Pickup").observe([this](const platform::ResultsChange& change) {
            if (change.kind == platform::ResultsChange::Kind::update) ++commits;
        });
        platform::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        observation.reset();
        FrostelUploadTest::TearDown();
    }
    std::optional<platform::CKError> pull() {
        std::optional<std::optional<platform::CKError>> result;
        manager->fetchChangesInDatabase([&](const std::optional<platform::CKError>& error) { result = error; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        settle();
        store->refresh();
        return result ? *result : std::nullopt;
    }
    std::size_t storedCount() {
        std::size_t stored = 0;
        for (const auto& id : ids) stored += store->object("Pickup", id) ? 1 : 0;
        return stored;
    }
    // Makes the store's database refuse to insert the pickup `id`, as a full disk
    // would refuse a write; none: it takes every pickup again.
    void refuseInserts(const std::optional<std::string>& id) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store->configuration().fileURL.c_str(), &db), SQLITE_OK);
        std::string sql = "DROP TRIGGER IF EXISTS refuse;";
        if (id)
            sql += "CREATE TRIGGER refuse BEFORE INSERT ON \"class_Pickup\" WHEN NEW.\"id\" = '" + *id +
                   "' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    std::vector<std::string> ids;
    std::size_t commits = 0;
    std::unique_ptr<platform::NotificationToken> observation;
};

// A fetch writes its records a few hundred at a time, not one commit each; fetched
// again from the start (its token gone), what the store already holds is confirmed
// without a write, and nothing of it goes back to the cloud.
TEST_F(FrostelFetchTest, AFetchWritesItsRecordsInAFewCommits) {
    ASSERT_FALSE(pull());
    EXPECT_EQ(storedCount(), count);
    EXPECT_EQ(pickups->traffic().receivedRecords, count);
    EXPECT_LE(commits, count / SyncObject::fetchedBatchSize + 1);
    EXPECT_GE(commits, 1u);

    pickups->setZoneChangesToken(std::nullopt);
    commits = 0;
    ASSERT_FALSE(pull());
    EXPECT_EQ(commits, 0u) << "the store held every record already";
    EXPECT_EQ(pickups->traffic().receivedRecords, 2 * count);
    for (const auto& id : {ids.front(), ids.back()}) EXPECT_TRUE(pickups->ledger().confirmed(id)) << id;
    EXPECT_TRUE(cloudWrites().first.empty());
}

// One record of the second batch cannot be written: the rest are, the pull reports
// the failure, the zone keeps its old token, and the next fetch brings everything
// again, the record that failed included.
TEST_F(FrostelFetchTest, AWriteThatFailsMidwayKeepsTheZonesTokenSoTheNextFetchBringsItAll) {
    auto before = pickups->zoneChangesToken();
    const std::string refused = ids[SyncObject::fetchedBatchSize + 10];
    refuseInserts(refused);
    EXPECT_TRUE(pull()) << "the failed write is reported";
    EXPECT_EQ(pickups->zoneChangesToken(), before) << "not moved past the record that was not written";
    EXPECT_FALSE(store->object("Pickup", refused));
    EXPECT_EQ(storedCount(), count - 1) << "the others of its batch are written";
    EXPECT_EQ(pickups->traffic().receivedRecords, count - 1);

    refuseInserts(std::nullopt);
    EXPECT_FALSE(pull());
    EXPECT_TRUE(store->object("Pickup", refused));
    EXPECT_EQ(storedCount(), count);
    EXPECT_EQ(pickups->traffic().receivedRecords, 2 * count - 1) << "fetched again, all of it";
    EXPECT_NE(pickups->zoneChangesToken(), before);
    EXPECT_TRUE(cloudWrites().first.empty());
}

TEST_F(FrostelUploadTest, OnlyDeletionsTheCloudConfirmedArePurged) {
    std::string confirmed = addPickup();
    settle();
    softDelete(confirmed);
    settle();
    ASSERT_EQ(cloudWrites().second, 1u);

    LocalCloud::shared().injectFault(
        {CKErrorCode::networkFailure, 1.0, std::nullopt, 30, CKOperationKind::modifyRecords});
    std::string unconfirmed = addPickup();
    softDelete(unconfirmed);
    // The deletion follows the save's failed request, hop by hop.
    ASSERT_TRUE(frosteltest::quiesce());

    manager->cleanUp();
    EXPECT_FALSE(store->object("Pickup", confirmed));
    EXPECT_TRUE(store->object("Pickup", unconfirmed)) << "its deletion never reached the cloud";

    LocalCloud::shared().clearFaults();
    platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds + 1);
    settle();
    manager->cleanUp();
    EXPECT_FALSE(store->object("Pickup", unconfirmed));
}

}  // namespace
