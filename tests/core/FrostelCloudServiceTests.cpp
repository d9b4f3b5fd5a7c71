// The cloud service and the private manager where the plain design loses work or
// never ends: each case runs in a process of its own (the service is process-wide).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ChildProcess.hpp"
#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Frostel/PrivateDatabaseManager.hpp"
#include "core/Frostel/PublicDatabaseManager.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "shared/Localization.hpp"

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

// Starts the store, lets its first pull end and goes to the background.
bool startThenGoToTheBackground() {
    Database::start();
    if (!waitForState(Kind::success)) return false;
    settle();
    CloudService::enterBackground();
    return waitForState(Kind::background);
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
        REQUIRE(startThenGoToTheBackground());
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
        REQUIRE(startThenGoToTheBackground());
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

std::shared_ptr<SyncObject> syncObjectOf(const std::string& type) {
    for (const auto& object : CloudService::readyEngine()->databaseManager()->syncObjects()) {
        if (object->recordType() == type) return std::dynamic_pointer_cast<SyncObject>(object);
    }
    return nullptr;
}

// Modify requests that carried a record or a deletion.
std::size_t uploads() {
    LocalCloud::shared().waitForCloudThread();
    std::size_t count = 0;
    for (const auto& request : LocalCloud::shared().requests()) {
        count += request.kind == CKOperationKind::modifyRecords &&
                 (!request.recordNames.empty() || request.recordIDsToDelete > 0);
    }
    return count;
}

// The person turns sync off while a change's upload is failing: its retry sends
// nothing, nor does the next process, until sync is on again; then it goes.
TEST_F(FrostelCloudServiceTest, TurningSyncOffWhileAnUploadFailsSendsNothingUntilItIsOnAgain) {
    const auto idFile = root() / "pickup-id";
    inOwnProcess([&] {
        Database::start();
        REQUIRE(waitForState(Kind::success));
        settle();
        LocalCloud::shared().injectFault(
            {CKErrorCode::networkFailure, 1.0, std::nullopt, 30, CKOperationKind::modifyRecords});
        auto pickup = Database::addPickup(platform::Date::now().addingTimeInterval(-60), platform::Date::now());
        settle();
        REQUIRE(syncObjectOf("Pickup")->pendingRecordNames().count(pickup));
        Settings::setSyncToCloudKit(false);
        REQUIRE(waitForState(Kind::failed));
        REQUIRE(CloudService::syncState().reason == localized("iCloud.Fail.SyncUnavailable"));
        LocalCloud::shared().clearFaults();
        LocalCloud::shared().clearRequests();

        // Well past the retry's delay, with a change made meanwhile.
        platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds * 3);
        Database::addPickup(platform::Date::now().addingTimeInterval(-30), platform::Date::now());
        platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds * 3);
        settle();
        REQUIRE(uploads() == 0);
        std::ofstream(idFile) << pickup;
        return std::string();
    });
    inOwnProcess([&] {
        std::string pickup;
        std::ifstream(idFile) >> pickup;
        REQUIRE(!pickup.empty());
        Database::start();
        REQUIRE(platform::RunLoop::main().runUntil([] { return CloudService::readyEngine() != nullptr; }, 60));
        platform::RunLoop::main().runFor(SyncObject::defaultRetrySeconds * 3);
        settle();
        REQUIRE(uploads() == 0);
        REQUIRE(CloudService::syncState().kind == Kind::idle);

        Settings::setSyncToCloudKit(true);
        REQUIRE(waitForState(Kind::success));
        settle();
        REQUIRE(contains(savedNames(), pickup));
        REQUIRE(syncObjectOf("Pickup")->pendingRecordNames().empty());
        return std::string();
    });
}

// The account is gone when the app comes back from the background: the run fails,
// but the pause is lifted all the same, so later changes go as soon as it is back.
TEST_F(FrostelCloudServiceTest, AFailedForegroundRunLeavesNothingPaused) {
    inOwnProcess([this] {
        REQUIRE(startThenGoToTheBackground());
        LocalCloud::shared().setAccountStatus(CKAccountStatus::noAccount);
        clock->advance(600);
        CloudService::enterForeground();
        REQUIRE(waitForState(Kind::failed));
        settle();
        REQUIRE(CloudService::syncState().reason == localized("iCloud.Fail.AccountStatusInvalid"));
        for (const auto& type : {"Device", "Tag", "Focus", "Pickup", "Walk"}) REQUIRE(!syncObjectOf(type)->isPaused());

        LocalCloud::shared().setAccountStatus(CKAccountStatus::available);
        LocalCloud::shared().clearRequests();
        auto pickup = Database::addPickup(platform::Date::now().addingTimeInterval(-60), platform::Date::now());
        settle();
        REQUIRE(contains(savedNames(), pickup));
        return std::string();
    });
}

// The two failures of a run's checks, each with its text; the run's completion gets false.
TEST_F(FrostelCloudServiceTest, ARunsCheckFailuresEndFailedWithTheirText) {
    struct Case {
        const char* what;
        bool syncOn;
        CKAccountStatus account;
        const char* reasonKey;
        CKAccountStatus seenStatus;
    };
    const Case cases[] = {
        {"accountStatusInvalid", true, CKAccountStatus::noAccount, "iCloud.Fail.AccountStatusInvalid",
         CKAccountStatus::noAccount},
        {"syncUnavailable", false, CKAccountStatus::available, "iCloud.Fail.SyncUnavailable",
         CKAccountStatus::available},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inOwnProcess([&] {
            // The local cloud keeps the account's status: each case starts signed in.
            LocalCloud::shared().setAccountStatus(CKAccountStatus::available);
            Settings::setSyncToCloudKit(c.syncOn);
            Database::start();
            REQUIRE(platform::RunLoop::main().runUntil([] { return CloudService::readyEngine() != nullptr; }, 60));
            // Sync on: the first pull ends first; off: the engine-ready handler does nothing.
            if (c.syncOn) REQUIRE(waitForState(Kind::success));
            settle();
            LocalCloud::shared().setAccountStatus(c.account);
            auto result = runResult([](auto done) { CloudService::pullAll(done); });
            REQUIRE(result && !*result);
            REQUIRE(CloudService::syncState().kind == Kind::failed);
            REQUIRE(CloudService::syncState().reason == localized(c.reasonKey));
            REQUIRE(CloudService::accountStatus() == c.seenStatus);
            return std::string();
        });
    }
}

// A cloud notification of one of the engine's subscriptions is posted on with its
// payload; a foreign one is logged and handled but not posted; anything else is
// not the cloud's.
TEST_F(FrostelCloudServiceTest, ARemoteNotificationIsPostedOnlyForTheEnginesSubscriptions) {
    using platform::CKNotification;
    using platform::PlistDictionary;
    const std::string container = CloudService::containerIdentifier();
    struct Case {
        const char* what;
        PlistDictionary payload;
        bool handled;
        bool posted;
        bool logged;
    };
    const Case cases[] = {
        {"private database",
         CKNotification::payload(CKNotification::Type::database, "private_changes", container, true), true, true, true},
        {"public database",
         CKNotification::payload(CKNotification::Type::query, "cloudKitPublicDatabaseSubcriptionID", container, true),
         true, true, true},
        {"foreign subscription",
         CKNotification::payload(CKNotification::Type::database, "someone_elses", container, true), true, false, true},
        {"no subscription id", PlistDictionary{{"ck", PlistDictionary{{"ntp", 4}, {"cid", container}}}}, false, false,
         false},
        {"not the cloud's", PlistDictionary{{"aps", PlistDictionary{{"alert", "Hello"}}}}, false, false, false},
    };
    auto captured = captureLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::map<std::string, std::any>> posts;
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            Notifications(Notifications::cloudKitDataDidChangeRemotely).name(), nullptr,
            [&](const platform::Notification& notification) { posts.push_back(notification.userInfo); });
        auto linesBefore = captured->messages().size();
        EXPECT_EQ(CloudService::handleRemoteNotification(c.payload), c.handled);
        ASSERT_EQ(posts.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_TRUE(posts[0].count("ck")) << "the payload as received";
        }
        auto lines = captured->messages();
        bool logged = std::find(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end(),
                                "☁️ post cloudKitDataDidChangeRemotely notification") != lines.end();
        EXPECT_EQ(logged, c.logged);
    }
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

// The engine's manager of the public database: a pull is one query per type that
// calls back once per type; it makes no zone; every set-up saves a query
// subscription per type under the one public id.
TEST_F(FrostelPrivateManagerTest, ThePublicManagerQueriesEveryTypeAndSubscribesAtEverySetUp) {
    auto quotes = std::make_shared<frosteltest::RecordingSyncObject>("Quote");
    auto others = std::make_shared<frosteltest::RecordingSyncObject>("Other");
    auto publicManager = std::make_shared<PublicDatabaseManager>(std::vector<std::shared_ptr<Syncable>>{quotes, others},
                                                                 platform::CKContainer(frosteltest::containerID));
    EXPECT_EQ(publicManager->database().databaseScope(), platform::CKDatabaseScope::public_);
    std::vector<platform::CKRecord> stored;
    for (int i = 0; i < 3; ++i) stored.emplace_back("Quote", platform::CKRecordID{"Q" + std::to_string(i)});
    stored.emplace_back("Other", platform::CKRecordID{"O1"});
    std::atomic<bool> saved{false};
    publicManager->syncRecordsToCloudKit(stored, {}, [&](const auto& error) {
        EXPECT_FALSE(error);
        saved = true;
    });
    ASSERT_TRUE(waitFor([&] { return saved.load(); }));
    LocalCloud::shared().clearRequests();

    std::vector<bool> callbacks;
    publicManager->fetchChangesInDatabase(
        [&](const std::optional<platform::CKError>& error) { callbacks.push_back(!error); });
    ASSERT_TRUE(waitFor([&] { return callbacks.size() == 2; }));
    EXPECT_EQ(callbacks, (std::vector<bool>{true, true}));
    EXPECT_EQ(quotes->added(), (std::vector<std::string>{"Q0", "Q1", "Q2"}));
    EXPECT_EQ(others->added(), std::vector<std::string>{"O1"});

    publicManager->createCustomZonesIfAllowed();
    publicManager->createDatabaseSubscriptionIfHaveNot();
    publicManager->createDatabaseSubscriptionIfHaveNot();
    ASSERT_TRUE(frosteltest::quiesce());
    std::size_t queries = 0, zones = 0, subscriptions = 0;
    for (const auto& request : LocalCloud::shared().requests()) {
        queries += request.kind == CKOperationKind::query;
        zones += request.kind == CKOperationKind::modifyRecordZones;
        subscriptions += request.kind == CKOperationKind::modifySubscriptions && !request.error;
    }
    EXPECT_EQ(queries, 2u);
    EXPECT_EQ(zones, 0u);
    EXPECT_EQ(subscriptions, 4u) << "two set-ups, one subscription per type each";
}

}  // namespace
