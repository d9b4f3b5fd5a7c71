// The cloud service and the private manager where the plain design loses work or
// never ends: each case runs in a process of its own (the service is process-wide).
#include <gtest/gtest.h>

#include <sstream>

#include "ChildProcess.hpp"
#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Frostel/PrivateDatabaseManager.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/foundation/UserDefaults.hpp"

using namespace dorvane;
using platform::CKAccountStatus;
using platform::CKErrorCode;
using platform::CKOperationKind;
using platform::LocalCloud;
using Kind = CloudService::SyncState::Kind;

namespace {

void settle() {
    auto& loop = platform::RunLoop::main();
    for (int round = 0; round < 3; ++round) {
        loop.runUntilIdle();
        BackgroundWorker::shared().run([] {});
        LocalCloud::shared().waitForCloudThread();
        loop.runUntilIdle();
    }
}

bool waitForState(Kind kind) {
    return platform::RunLoop::main().runUntil([kind] { return CloudService::syncState().kind == kind; }, 60);
}

std::vector<std::string> savedNames() {
    LocalCloud::shared().waitForCloudThread();
    std::vector<std::string> names;
    for (const auto& request : LocalCloud::shared().requests()) {
        if (request.kind == CKOperationKind::modifyRecords && !request.error)
            names.insert(names.end(), request.recordNames.begin(), request.recordNames.end());
    }
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The result of a run, once it is there.
std::optional<bool> runResult(const std::function<void(std::function<void(bool)>)>& run) {
    std::optional<bool> result;
    run([&](bool success) { result = success; });
    platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 60);
    return result;
}

class FrostelCloudServiceTest : public frosteltest::FrostelTest {
protected:
    // Runs the body in a child process; it returns what went wrong, or nothing.
    void inOwnProcess(const std::function<std::string()>& body) { EXPECT_EQ(testsupport::inChildProcess(body), ""); }
};

#define REQUIRE(condition)                                                    \
    do {                                                                      \
        if (!(condition)) return std::string("failed: ") + #condition + "\n"; \
    } while (false)

TEST_F(FrostelCloudServiceTest, SigningInAfterAStartWithoutAnAccountStartsTheSync) {
    inOwnProcess([] {
        LocalCloud::shared().setAccountStatus(CKAccountStatus::noAccount);
        Database::start();
        platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        settle();
        REQUIRE(!CloudService::readyEngine());
        REQUIRE(CloudService::syncState().kind == Kind::idle);

        LocalCloud::shared().setAccountStatus(CKAccountStatus::available);
        REQUIRE(waitForState(Kind::success));
        REQUIRE(CloudService::readyEngine());
        settle();
        REQUIRE(platform::UserDefaults::standard()->object("Pickupfrostel.keys.hasCustomZoneCreatedKey"));
        REQUIRE(CloudService::accountStatus() == CKAccountStatus::available);
        return std::string();
    });
}

TEST_F(FrostelCloudServiceTest, APushWhoseUploadsFailReportsTheFailureAndKeepsTheLastSyncDate) {
    inOwnProcess([this] {
        Database::start();
        REQUIRE(waitForState(Kind::success));
        settle();
        auto lastSync = Settings::cloudKitLastSyncDate();
        REQUIRE(lastSync);
        clock->advance(3600);
        LocalCloud::shared().injectFault(
            {CKErrorCode::networkFailure, 1.0, std::nullopt, 30, CKOperationKind::modifyRecords});
        // What the cloud confirmed is not pushed again: a new pickup gives the push work.
        Database::addPickup(platform::Date::now().addingTimeInterval(-60), platform::Date::now());
        auto result = runResult([](auto done) { CloudService::pushAll(done); });
        REQUIRE(result && !*result);
        REQUIRE(CloudService::syncState().kind == Kind::failed);
        REQUIRE(Settings::cloudKitLastSyncDate() == lastSync);

        LocalCloud::shared().clearFaults();
        result = runResult([](auto done) { CloudService::pushAll(done); });
        REQUIRE(result && *result);
        REQUIRE(Settings::cloudKitLastSyncDate() == platform::Date::now());
        return std::string();
    });
}

TEST_F(FrostelCloudServiceTest, AnOfflinePullEndsFailedInsteadOfSyncingForever) {
    inOwnProcess([] {
        Database::start();
        REQUIRE(waitForState(Kind::success));
        settle();
        LocalCloud::shared().injectFault(
            {CKErrorCode::networkUnavailable, 1.0, std::nullopt, 30, CKOperationKind::fetchDatabaseChanges});
        auto result = runResult([](auto done) { CloudService::pullAll(done); });
        REQUIRE(result && !*result);
        auto state = CloudService::syncState();
        REQUIRE(state.kind == Kind::failed);
        REQUIRE(state.reason.find("(error 3)") != std::string::npos);
        return std::string();
    });
}

TEST_F(FrostelCloudServiceTest, EverythingChangedInTheBackgroundIsSentOnReturn) {
    inOwnProcess([this] {
        Database::start();
        REQUIRE(waitForState(Kind::success));
        settle();
        CloudService::enterBackground();
        REQUIRE(waitForState(Kind::background));
        LocalCloud::shared().clearRequests();

        // A pickup of this device long before the background started, and a tag.
        auto pickup = Database::addPickup(platform::Date::now().addingTimeInterval(-7200),
                                          platform::Date::now().addingTimeInterval(-7100));
        Database::editTag("working", std::string("Deep work"), std::nullopt, std::nullopt, std::nullopt, {}, {},
                          std::nullopt, std::nullopt);
        settle();
        REQUIRE(!contains(savedNames(), pickup));
        REQUIRE(!contains(savedNames(), "working"));

        clock->advance(600);
        CloudService::enterForeground();
        REQUIRE(waitForState(Kind::success));
        settle();
        REQUIRE(contains(savedNames(), pickup));
        REQUIRE(contains(savedNames(), "working"));
        return std::string();
    });
}

TEST_F(FrostelCloudServiceTest, AReturnLiftsThePauseEvenWhenALateRunReplacedTheState) {
    inOwnProcess([this] {
        Database::start();
        REQUIRE(waitForState(Kind::success));
        settle();
        CloudService::enterBackground();
        REQUIRE(waitForState(Kind::background));
        clock->advance(1);
        auto result = runResult([](auto done) { CloudService::pullAll(done); });
        REQUIRE(result && *result);
        REQUIRE(CloudService::syncState().kind == Kind::success);

        CloudService::enterForeground();
        settle();
        for (const auto& object : CloudService::readyEngine()->databaseManager()->syncObjects())
            REQUIRE(!std::dynamic_pointer_cast<SyncObject>(object)->isPaused());
        LocalCloud::shared().clearRequests();
        auto pickup = Database::addPickup(platform::Date::now().addingTimeInterval(-60), platform::Date::now());
        settle();
        REQUIRE(contains(savedNames(), pickup));
        return std::string();
    });
}

// A sync object that keeps its token and flag in memory and whose writes can fail.
class FlakySyncObject : public frosteltest::RecordingSyncObject {
public:
    using RecordingSyncObject::RecordingSyncObject;
    std::optional<platform::CKServerChangeToken> zoneChangesToken() const override { return token; }
    void setZoneChangesToken(const std::optional<platform::CKServerChangeToken>& value) override { token = value; }
    bool isCustomZoneCreated() const override { return zoneCreated; }
    void setIsCustomZoneCreated(bool created) override { zoneCreated = created; }
    void add(const platform::CKRecord& record) override {
        if (failWrites) throw std::runtime_error("disk full");
        RecordingSyncObject::add(record);
    }
    std::optional<platform::CKServerChangeToken> token;
    std::atomic<bool> zoneCreated{false};
    std::atomic<bool> failWrites{false};
};

class FrostelPrivateManagerTest : public frosteltest::FrostelTest {
protected:
    void SetUp() override {
        FrostelTest::SetUp();
        pickups = std::make_shared<FlakySyncObject>("Pickup");
        manager = std::make_shared<PrivateDatabaseManager>(std::vector<std::shared_ptr<Syncable>>{pickups},
                                                           platform::CKContainer(frosteltest::containerID));
    }
    std::optional<platform::CKError> pull() {
        std::optional<std::optional<platform::CKError>> result;
        manager->fetchChangesInDatabase([&](const std::optional<platform::CKError>& error) { result = error; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result ? *result : std::nullopt;
    }
    std::shared_ptr<FlakySyncObject> pickups;
    std::shared_ptr<PrivateDatabaseManager> manager;
};

TEST_F(FrostelPrivateManagerTest, AZoneTokenIsStoredOnlyOnceItsRecordsWereWritten) {
    manager->createCustomZonesIfAllowed();
    ASSERT_TRUE(waitFor([&] { return pickups->zoneCreated.load(); }));
    ASSERT_TRUE(frosteltest::quiesce());
    // The token of the zone as it was made (the pull before the first push took it).
    auto before = pickups->token;
    platform::CKRecord record("Pickup", platform::CKRecordID{"P1", {"PickupsZone"}});
    std::atomic<bool> saved{false};
    manager->syncRecordsToCloudKit({record}, {}, [&](const auto&) { saved = true; });
    ASSERT_TRUE(waitFor([&] { return saved.load(); }));

    pickups->failWrites = true;
    EXPECT_TRUE(pull()) << "the failed write is reported";
    EXPECT_EQ(pickups->token, before) << "not moved past the record that was not written";
    EXPECT_TRUE(pickups->added().empty());

    pickups->failWrites = false;
    EXPECT_FALSE(pull());
    EXPECT_EQ(pickups->added(), std::vector<std::string>{"P1"}) << "fetched again, not skipped";
    EXPECT_TRUE(pickups->token);
}

TEST_F(FrostelPrivateManagerTest, AZoneAndSubscriptionTheCloudLostAreMadeAgain) {
    // The flags say both exist; the cloud has neither.
    pickups->zoneCreated = true;
    platform::UserDefaults::standard()->set("frostel.keys.subscriptionIsLocallyCachedKey", true);
    EXPECT_TRUE(pull());
    EXPECT_TRUE(waitFor([&] { return pickups->zoneCreated.load(); }));
    LocalCloud::shared().waitForCloudThread();
    settle();
    std::size_t zoneRequests = 0, subscriptionRequests = 0;
    for (const auto& request : LocalCloud::shared().requests()) {
        zoneRequests += request.kind == CKOperationKind::modifyRecordZones && !request.error;
        subscriptionRequests += request.kind == CKOperationKind::modifySubscriptions && !request.error;
    }
    EXPECT_EQ(zoneRequests, 1u);
    EXPECT_EQ(subscriptionRequests, 1u);
    EXPECT_EQ(platform::UserDefaults::standard()->object("frostel.keys.subscriptionIsLocallyCachedKey")->boolValue(),
              true);
    EXPECT_FALSE(pull()) << "the zone is there again";
}

TEST_F(FrostelPrivateManagerTest, ASubscriptionTheCloudLostAloneIsMadeAgainByTheNextSetUp) {
    auto database = platform::CKContainer(frosteltest::containerID).privateCloudDatabase();
    auto subscriptionsInTheCloud = [&] {
        std::optional<std::map<std::string, platform::CKSubscription>> found;
        auto fetch = platform::CKFetchSubscriptionsOperation::fetchAllSubscriptionsOperation();
        fetch->fetchSubscriptionCompletionBlock = [&](const auto& subscriptions, const auto& error) {
            EXPECT_FALSE(error);
            found = subscriptions;
        };
        database.add(fetch);
        EXPECT_TRUE(waitFor([&] { return found.has_value(); }));
        std::vector<std::string> ids;
        for (const auto& [id, subscription] : found.value_or(std::map<std::string, platform::CKSubscription>{}))
            ids.push_back(id);
        return ids;
    };
    auto setUpSavesSubscription = [&] {
        LocalCloud::shared().clearRequests();
        manager->createDatabaseSubscriptionIfHaveNot();
        EXPECT_TRUE(frosteltest::quiesce());
        std::size_t saves = 0;
        for (const auto& request : LocalCloud::shared().requests())
            saves += request.kind == CKOperationKind::modifySubscriptions && !request.error;
        return saves;
    };
    const std::vector<std::string> expected{"private_changes"};

    EXPECT_EQ(setUpSavesSubscription(), 1u);
    EXPECT_EQ(subscriptionsInTheCloud(), expected);
    EXPECT_EQ(setUpSavesSubscription(), 0u) << "the cloud still has it";

    // Deleted on the server alone; the zone and the flag stay.
    std::atomic<bool> deleted{false};
    auto remove =
        std::make_shared<platform::CKModifySubscriptionsOperation>(std::vector<platform::CKSubscription>{}, expected);
    remove->modifySubscriptionsCompletionBlock = [&](const auto&, const auto&, const auto&) { deleted = true; };
    database.add(remove);
    ASSERT_TRUE(waitFor([&] { return deleted.load(); }));
    ASSERT_TRUE(subscriptionsInTheCloud().empty());

    // A set-up whose question fails learns nothing and saves nothing.
    LocalCloud::shared().injectFault({CKErrorCode::networkUnavailable, 1.0, 1, 0, CKOperationKind::fetchSubscriptions});
    EXPECT_EQ(setUpSavesSubscription(), 0u);
    EXPECT_TRUE(subscriptionsInTheCloud().empty());

    EXPECT_EQ(setUpSavesSubscription(), 1u) << "the next set-up finds it missing";
    EXPECT_EQ(subscriptionsInTheCloud(), expected);
    EXPECT_EQ(platform::UserDefaults::standard()->object("frostel.keys.subscriptionIsLocallyCachedKey")->boolValue(),
              true);
}

}  // namespace
