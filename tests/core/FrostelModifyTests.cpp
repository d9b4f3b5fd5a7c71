/*
 * Exercises how a manager sends records to store and ids to delete through LocalCloud: splitting
 * requests that are too large into smaller runs, reporting per-item errors, retrying some failures
 * after a delay, dropping work once the manager is released, resuming requests left by an ended
 * process, and reacting to remote change notifications and queries. Each test drives the manager,
 * spins the main run loop until a condition holds, then reads the request log that LocalCloud
 * keeps. SetUp clears that log after creating the zone, and tests that count requests in rounds
 * clear it again before each round.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FrostelTestSupport.hpp"
#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "platform/foundation/NotificationCenter.hpp"

using namespace dorvane;
using platform::CKErrorCode;
using platform::CKOperationKind;
using platform::CKRecord;
using platform::CKRecordID;
using platform::LocalCloud;

namespace {

// Gives every test one private-database manager with a single Pickup sync object and an existing
// PickupsZone, so modify requests for that zone can succeed.
class FrostelModifyTest : public frosteltest::FrostelTest {
protected:
    void SetUp() override {
        FrostelTest::SetUp();
        pickups = std::make_shared<frosteltest::RecordingSyncObject>("Pickup");
        manager = std::make_shared<frosteltest::TestManager>(platform::CKDatabaseScope::private_,
                                                             std::vector<std::shared_ptr<Syncable>>{pickups});
        // The flag is held through a shared pointer captured by the completion, so a completion
        // that runs after a failed wait still writes to live memory rather than to a dead stack
        // frame.
        auto created = std::make_shared<std::atomic<bool>>(false);
        auto zones = std::make_shared<platform::CKModifyRecordZonesOperation>(
            std::vector<platform::CKRecordZone>{{{"PickupsZone"}}}, std::vector<platform::CKRecordZoneID>{});
        zones->modifyRecordZonesCompletionBlock = [created](const auto&, const auto&, const auto&) { *created = true; };
        manager->database().add(zones);
        ASSERT_TRUE(waitFor([&] { return created->load(); }));
        // Zone creation is logged like any other request; clearing here keeps it out of the counts
        // that modifyRequests and the tests compare.
        LocalCloud::shared().clearRequests();
    }

    // Builds count Pickup records named prefix plus index, so records(3) gives P0, P1 and P2 in
    // PickupsZone. Each record carries a deviceId, and distinct prefixes keep batches from
    // overwriting one another.
    static std::vector<CKRecord> records(std::size_t count, const std::string& zone = "PickupsZone",
                                         const std::string& prefix = "P") {
        std::vector<CKRecord> made;
        for (std::size_t i = 0; i < count; ++i) {
            CKRecord record("Pickup", CKRecordID{prefix + std::to_string(i), {zone}});
            record.setObject("deviceId", platform::CKRecordValue("DEVICE-A"));
            made.push_back(record);
        }
        return made;
    }
    // Ids GONE0, GONE1 and so on are never stored; they only add deletions to a request so its
    // size can be measured.
    static std::vector<CKRecordID> ids(std::size_t count) {
        std::vector<CKRecordID> made;
        for (std::size_t i = 0; i < count; ++i) made.push_back(CKRecordID{"GONE" + std::to_string(i), {"PickupsZone"}});
        return made;
    }
    // Sends and waits for the one completion; counts completions. What the
    // completion writes outlives this call, so a completion later than the wait
    // (a failed case) writes nowhere it should not.
    std::optional<platform::CKError> sync(std::vector<CKRecord> toStore, std::vector<CKRecordID> toDelete) {
        int before = completions;
        auto result = std::make_shared<std::optional<platform::CKError>>();
        manager->syncRecordsToCloudKit(std::move(toStore), std::move(toDelete),
                                       [this, result](const std::optional<platform::CKError>& error) {
                                           EXPECT_TRUE(platform::RunLoop::isMainThread());
                                           *result = error;
                                           ++completions;
                                       });
        EXPECT_TRUE(waitFor([&] { return completions > before; }));
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);  // a second completion would show now
        EXPECT_EQ(completions, before + 1);
        return *result;
    }
    // Waits for the cloud thread so every request sent so far is in the log, then returns one pair
    // per modify request in log order: records to save, then ids to delete. Zone, fetch and query
    // requests are skipped.
    std::vector<std::pair<std::size_t, std::size_t>> modifyRequests() {
        LocalCloud::shared().waitForCloudThread();
        std::vector<std::pair<std::size_t, std::size_t>> sizes;
        for (const auto& request : LocalCloud::shared().requests()) {
            if (request.kind == CKOperationKind::modifyRecords) {
                sizes.emplace_back(request.recordsToSave, request.recordIDsToDelete);
            }
        }
        return sizes;
    }
    // Counts the records that a full zone-changes fetch reports for PickupsZone. The counters sit
    // in a shared struct so a callback arriving after a failed wait still has somewhere to write.
    std::size_t storedPickups() {
        struct Fetched {
            std::atomic<bool> done{false};
            std::atomic<std::size_t> count{0};
        };
        auto fetched = std::make_shared<Fetched>();
        auto fetch = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
            std::vector<platform::CKRecordZoneID>{{"PickupsZone"}},
            std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
        fetch->recordChangedBlock = [fetched](const CKRecord&) { ++fetched->count; };
        fetch->fetchRecordZoneChangesCompletionBlock = [fetched](const auto&) { fetched->done = true; };
        manager->database().add(fetch);
        EXPECT_TRUE(waitFor([&] { return fetched->done.load(); }));
        return fetched->count;
    }

    std::shared_ptr<frosteltest::RecordingSyncObject> pickups;
    std::shared_ptr<frosteltest::TestManager> manager;
    int completions = 0;
};

using Sizes = std::vector<std::pair<std::size_t, std::size_t>>;

// The first attempt carries all 705 items. The retries split only the records, into runs of at
// most 300 (300, 300, then the remaining 100), and repeat all five deletions with each run. The
// caller still gets no error.
TEST_F(FrostelModifyTest, ATooLargeRequestGoesInRunsOf300WithEveryDeletion) {
    EXPECT_FALSE(sync(records(700), ids(5)));
    EXPECT_EQ(modifyRequests(), (Sizes{{700, 5}, {300, 5}, {300, 5}, {100, 5}}));
    EXPECT_EQ(storedPickups(), 700u);
}

TEST_F(FrostelModifyTest, DeletionsAloneTooManyForOneRequestAreSplitToo) {
    // Sending every id again with each attempt would never end, and with no
    // records to store nothing would be sent at all.
    EXPECT_FALSE(sync({}, ids(500)));
    // 500 ids alone are halved into two runs of 250, each sent once.
    EXPECT_EQ(modifyRequests(), (Sizes{{0, 500}, {0, 250}, {0, 250}}));
    EXPECT_FALSE(sync(records(300), ids(200)));
    auto sizes = modifyRequests();
    // The first three requests belong to the previous sync. Here 300 records plus 200 ids fail
    // together; the split then sends 250 records with no ids, then the last 50 records together
    // with all 200 ids.
    EXPECT_EQ(Sizes(sizes.begin() + 3, sizes.end()), (Sizes{{300, 200}, {250, 0}, {50, 200}}));
}

TEST_F(FrostelModifyTest, ASingleItemStillTooLargeEndsWithAReportedError) {
    auto big = records(1, "PickupsZone", "BIG");
    // A payload of the full request limit makes this one record too large even when it is sent
    // alone, so splitting cannot help it.
    big[0].setObject("payload", platform::CKRecordValue(platform::Data(LocalCloud::maxRequestBytes, 1)));
    auto small = records(3);
    small.push_back(big[0]);
    auto error = sync(small, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ckCode(), CKErrorCode::limitExceeded);
    ASSERT_EQ(error->partialErrors.size(), 1u);
    // Only the oversized record is named. Its name is the prefix BIG plus index 0.
    EXPECT_EQ(error->partialErrors[0].itemID.recordName, "BIG0");
    EXPECT_EQ(storedPickups(), 3u);  // the others went through
}

TEST_F(FrostelModifyTest, AFailedChunkIsReportedPerRecordAfterEveryChunkEnded) {
    // The second run of 300 lies in a zone that does not exist.
    auto all = records(300);
    auto lost = records(300, "MissingZone", "M");
    all.insert(all.end(), lost.begin(), lost.end());
    auto rest = records(100, "PickupsZone", "R");
    all.insert(all.end(), rest.begin(), rest.end());
    auto error = sync(all, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ckCode(), CKErrorCode::zoneNotFound);
    // One entry for each record of the failed run, and only those. The error reaches the caller
    // once, after the other runs stored their 400 records.
    ASSERT_EQ(error->partialErrors.size(), 300u);
    for (const auto& item : error->partialErrors) EXPECT_EQ(item.itemID.zoneID.zoneName, "MissingZone");
    EXPECT_EQ(storedPickups(), 400u);
}

TEST_F(FrostelModifyTest, FailuresThatAreNotRetriedEndTheRequestWithTheirError) {
    struct Case {
        CKErrorCode injected;
        CKErrorCode reported;
    };
    // Each code is injected into modify requests and must come back unchanged to the caller after
    // a single attempt.
    for (const auto& c : {Case{CKErrorCode::networkFailure, CKErrorCode::networkFailure},
                          Case{CKErrorCode::networkUnavailable, CKErrorCode::networkUnavailable},
                          Case{CKErrorCode::quotaExceeded, CKErrorCode::quotaExceeded},
                          Case{CKErrorCode::zoneNotFound, CKErrorCode::zoneNotFound},
                          Case{CKErrorCode::partialFailure, CKErrorCode::partialFailure},
                          Case{CKErrorCode::serverRecordChanged, CKErrorCode::serverRecordChanged}}) {
        LocalCloud::shared().clearRequests();
        LocalCloud::shared().injectFault({c.injected, 1.0, 1, 30, CKOperationKind::modifyRecords});
        auto error = sync(records(2), ids(1));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->ckCode(), c.reported);
        // Two records plus one id give three pending items, each listed in the error.
        EXPECT_EQ(error->partialErrors.size(), 3u);  // every record and id that is still pending
        EXPECT_EQ(modifyRequests().size(), 1u);      // no further attempt
    }
}

TEST_F(FrostelModifyTest, ARetryableFailureIsSentAgainAfterTheSuggestedDelay) {
    // Each code carries a suggested wait of 30 seconds. After 29 seconds no second request is
    // logged. One more second lets the retry go out, and the retry succeeds.
    for (auto code : {CKErrorCode::requestRateLimited, CKErrorCode::zoneBusy, CKErrorCode::serviceUnavailable}) {
        // The last round's request is logged after its completion ran: let it land before the count starts.
        LocalCloud::shared().waitForCloudThread();
        LocalCloud::shared().clearRequests();
        LocalCloud::shared().injectFault({code, 1.0, 1, 30, CKOperationKind::modifyRecords});
        int before = completions;
        manager->syncRecordsToCloudKit(records(2), {}, [this](const auto& error) {
            EXPECT_FALSE(error);
            ++completions;
        });
        // The first, failing request must be logged before simulated time is advanced.
        ASSERT_TRUE(waitFor([] { return LocalCloud::shared().requests().size() == 1; }));
        platform::RunLoop::main().runFor(29);
        // A short spin with no exit condition lets anything already due run before the count is
        // checked.
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_EQ(LocalCloud::shared().requests().size(), 1u);
        platform::RunLoop::main().runFor(1);
        ASSERT_TRUE(waitFor([&] { return completions == before + 1; }));
        // The retry repeats the same two records with no deletions.
        EXPECT_EQ(modifyRequests(), (Sizes{{2, 0}, {2, 0}}));
    }
}

TEST_F(FrostelModifyTest, AReleasedManagerEndsItsRequests) {
    // Five seconds of latency keeps the request in flight while the manager is released.
    LocalCloud::shared().setLatency(5);
    bool called = false;
    manager->syncRecordsToCloudKit(records(1), {}, [&](const auto&) { called = true; });
    manager.reset();
    platform::RunLoop::main().runFor(5);
    ASSERT_TRUE(waitFor([] { return LocalCloud::shared().requests().size() == 1; }));
    // The request still reaches the cloud, but the completion of a manager that is gone must not
    // run.
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_FALSE(called);
}

TEST_F(FrostelModifyTest, PipesSendLocalChangesWhileTheManagerLives) {
    // Connecting the pipes gives the sync object a function that sends its local changes through
    // this manager.
    manager->connectSyncObjectPipes();
    auto pipe = pickups->pipeToEngine();
    ASSERT_TRUE(pipe);
    pipe(records(2), {});
    ASSERT_TRUE(waitFor([] { return LocalCloud::shared().requests().size() == 1; }));
    manager.reset();
    // Once the manager is gone, the pipe sends nothing, so the log stays at one request.
    pipe(records(1), {});
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(LocalCloud::shared().requests().size(), 1u);
}

TEST_F(FrostelModifyTest, LongLivedRequestsOfAnEndedProcessAreResumed) {
    // The child queues a request behind 60 seconds of latency and ends with _exit before it
    // completes, skipping destructors and exit handlers, so the request is left unfinished.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The process ends while its request waits for the network.
        LocalCloud::shared().setLatency(60);
        manager->syncRecordsToCloudKit(records(3), {});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Nothing from the child reached the zone.
    EXPECT_EQ(storedPickups(), 0u);

    // The resumed request meets a rate limit: it is retried like a fresh one.
    LocalCloud::shared().injectFault({CKErrorCode::requestRateLimited, 1.0, 1, 10, CKOperationKind::modifyRecords});
    LocalCloud::shared().clearRequests();
    manager->resumeLongLivedOperations();
    ASSERT_TRUE(waitFor([] { return LocalCloud::shared().requests().size() == 1; }));
    platform::RunLoop::main().runFor(10);
    ASSERT_TRUE(waitFor([] { return LocalCloud::shared().requests().size() == 2; }));
    EXPECT_EQ(modifyRequests(), (Sizes{{3, 0}, {3, 0}}));
    EXPECT_EQ(storedPickups(), 3u);
}

// The child passes no completion, so the failure of the resumed request can only be seen in the
// error log.
TEST_F(FrostelModifyTest, AResumedRequestThatFailsIsReported) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        LocalCloud::shared().setLatency(60);
        manager->syncRecordsToCloudKit(records(2, "MissingZone"), {});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto captured = captureLog();
    manager->resumeLongLivedOperations();
    auto reported = [&] {
        for (const auto& record : captured->records()) {
            if (record.level == platform::LogLevel::error &&
                record.message.find("☁️ Sending records to the cloud failed: zoneNotFound") == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitFor(reported));
}

// Two registrations make one post fetch twice. One stop drops every registration, since a fresh
// registration then adds only one fetch. A second stop with none left changes nothing.
TEST_F(FrostelModifyTest, RemoteChangeNotificationsFetchOncePerRegistration) {
    auto post = [] {
        platform::NotificationCenter::defaultCenter().post(
            Notifications(Notifications::cloudKitDataDidChangeRemotely).name());
    };
    manager->observeRemoteChangeNotification();
    manager->observeRemoteChangeNotification();
    post();
    EXPECT_TRUE(waitFor([&] { return manager->fetches == 2; }));
    manager->stopObservingRemoteChangeNotification();
    manager->observeRemoteChangeNotification();
    post();
    EXPECT_TRUE(waitFor([&] { return manager->fetches == 3; }));
    manager->stopObservingRemoteChangeNotification();
    manager->stopObservingRemoteChangeNotification();
    post();
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(manager->fetches, 3);
}

// A public-database manager with two sync objects stores 250 Quote records and one Other record in
// the default zone. The first query then meets a busy zone with a 7-second wait.
TEST_F(FrostelModifyTest, QueriesFetchEveryPageThenCallBackOnce) {
    auto quotes = std::make_shared<frosteltest::RecordingSyncObject>("Quote");
    auto other = std::make_shared<frosteltest::RecordingSyncObject>("Other");
    auto publicManager = std::make_shared<frosteltest::TestManager>(
        platform::CKDatabaseScope::public_, std::vector<std::shared_ptr<Syncable>>{quotes, other});
    std::vector<CKRecord> stored;
    for (int i = 0; i < 250; ++i) stored.emplace_back("Quote", CKRecordID{"Q" + std::to_string(i)});
    stored.emplace_back("Other", CKRecordID{"O1"});
    std::atomic<bool> saved{false};
    publicManager->syncRecordsToCloudKit(stored, {}, [&](const auto& error) {
        EXPECT_FALSE(error);
        saved = true;
    });
    ASSERT_TRUE(waitFor([&] { return saved.load(); }));
    LocalCloud::shared().clearRequests();
    LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 1.0, 1, 7, CKOperationKind::query});

    int callbacks = 0;
    publicManager->runQueriesOfAllSyncObjects([&](const auto& error) {
        EXPECT_FALSE(error);
        ++callbacks;
    });
    // The Other query succeeds first and calls back once. The Quote query calls back only after
    // its retry and all of its pages.
    ASSERT_TRUE(waitFor([&] { return callbacks == 1; }));  // the other type; the first met a busy zone
    platform::RunLoop::main().runFor(7);
    ASSERT_TRUE(waitFor([&] { return callbacks == 2; }));
    EXPECT_EQ(quotes->added().size(), 250u);
    EXPECT_EQ(other->added(), std::vector<std::string>{"O1"});
    auto queries = [] {
        std::size_t count = 0;
        for (const auto& request : LocalCloud::shared().requests()) count += request.kind == CKOperationKind::query;
        return count;
    };
    // Five queries in all: the busy one, the one for Other, and three pages of Quote records.
    EXPECT_TRUE(waitFor([&] { return queries() == 1u + 1u + 3u; }));  // busy, the other type, three pages
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    // After a further spin, no extra query is sent and no extra callback runs.
    EXPECT_EQ(queries(), 5u);
    EXPECT_EQ(callbacks, 2);
}

}  // namespace
