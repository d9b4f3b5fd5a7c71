#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudCalls.hpp"
#include "CloudTestSupport.hpp"
#include "platform/foundation/Container.hpp"

using namespace platform;
using namespace cloudtest;

namespace {

class CloudDatabaseTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        deviceA = root();
    }
    void useDevice(const std::filesystem::path& device) { Container::setRoot(device); }

    std::filesystem::path deviceA;
    testsupport::TemporaryDirectory deviceB;
};

std::vector<std::string> names(const std::vector<CKRecord>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record.recordID().recordName);
    return result;
}

TEST_F(CloudDatabaseTest, ARecordSavedByOneDeviceReachesTheOtherOnceFromItsToken) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    useDevice(deviceB.path());
    auto first = fetchZone(privateDB(), "PickupsZone", std::nullopt);
    ASSERT_FALSE(first.error);
    EXPECT_TRUE(first.changed.empty());

    useDevice(deviceA);
    auto saved = modify(privateDB(), {pickup("P1")});
    ASSERT_FALSE(saved.error) << saved.error->description();
    ASSERT_EQ(saved.saved.size(), 1u);
    EXPECT_TRUE(saved.saved[0].recordChangeTag());

    useDevice(deviceB.path());
    auto second = fetchZone(privateDB(), "PickupsZone", first.token);
    EXPECT_EQ(names(second.changed), std::vector<std::string>{"P1"});
    EXPECT_EQ(second.changed[0].objectForKey("deviceId"), CKRecordValue("DEVICE-A"));
    EXPECT_EQ(second.changed[0].recordChangeTag(), saved.saved[0].recordChangeTag());
    auto third = fetchZone(privateDB(), "PickupsZone", second.token);
    EXPECT_TRUE(third.changed.empty());
    EXPECT_TRUE(third.deleted.empty());
}

TEST_F(CloudDatabaseTest, DeletionsArriveAsDeletedIdsAfterTheToken) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    ASSERT_FALSE(modify(privateDB(), {pickup("P1"), pickup("P2")}).error);
    auto before = fetchZone(privateDB(), "PickupsZone", std::nullopt);
    auto removed = modify(privateDB(), {}, {CKRecordID{"P1", CKRecordZoneID{"PickupsZone"}}});
    ASSERT_FALSE(removed.error);
    auto after = fetchZone(privateDB(), "PickupsZone", before.token);
    EXPECT_TRUE(after.changed.empty());
    ASSERT_EQ(after.deleted.size(), 1u);
    EXPECT_EQ(after.deleted[0].recordName, "P1");
    // From the beginning the deleted record is simply absent.
    EXPECT_EQ(names(fetchZone(privateDB(), "PickupsZone", std::nullopt).changed), std::vector<std::string>{"P2"});
}

TEST_F(CloudDatabaseTest, SavingIntoAMissingZoneGivesZoneNotFound) {
    auto result = modify(privateDB(), {pickup("P1", "NoSuchZone")});
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->ckCode(), CKErrorCode::zoneNotFound);
    ASSERT_EQ(result.error->partialErrors.size(), 1u);
    EXPECT_EQ(result.error->partialErrors[0].code, CKErrorCode::zoneNotFound);
    EXPECT_EQ(fetchZone(privateDB(), "NoSuchZone", std::nullopt).zoneError->ckCode(), CKErrorCode::zoneNotFound);
}

TEST_F(CloudDatabaseTest, AnAtomicRequestWithOneBadItemSavesNothing) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    auto result = modify(privateDB(), {pickup("P1"), pickup("P2", "NoSuchZone")});
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->ckCode(), CKErrorCode::partialFailure);
    EXPECT_THAT(
        result.error->partialErrors,
        ::testing::UnorderedElementsAre(CKItemError{CKRecordID{"P2", CKRecordZoneID{"NoSuchZone"}},
                                                    CKErrorCode::zoneNotFound, result.error->partialErrors[0].message},
                                        ::testing::Field(&CKItemError::code, CKErrorCode::batchRequestFailed)));
    EXPECT_TRUE(fetchZone(privateDB(), "PickupsZone", std::nullopt).changed.empty());
}

TEST_F(CloudDatabaseTest, AnUnsetFieldKeepsTheServerValueAndAFieldWithoutValueIsErased) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    auto full = pickup("P1");
    full.setObject("start", CKRecordValue(Date(100)));
    full.setObject("end", CKRecordValue(Date(200)));
    ASSERT_FALSE(modify(privateDB(), {full}).error);

    CKRecord partial("Pickup", CKRecordID{"P1", CKRecordZoneID{"PickupsZone"}});
    partial.setObject("end", std::nullopt);                          // erased
    partial.setObject("isDeleted", CKRecordValue(std::int64_t{1}));  // added; start stays
    auto saved = modify(privateDB(), {partial});
    ASSERT_FALSE(saved.error);

    auto fetched = fetchZone(privateDB(), "PickupsZone", std::nullopt).changed.at(0);
    EXPECT_EQ(fetched.objectForKey("start"), CKRecordValue(Date(100)));
    EXPECT_FALSE(fetched.isSet("end"));
    EXPECT_EQ(fetched.objectForKey("isDeleted"), CKRecordValue(std::int64_t{1}));
    EXPECT_EQ(fetched.objectForKey("deviceId"), CKRecordValue("DEVICE-A"));
}

TEST_F(CloudDatabaseTest, TheUnchangedPolicyRejectsAStaleChangeTag) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    auto first = modify(privateDB(), {pickup("P1")});
    ASSERT_FALSE(
        modify(privateDB(), {first.saved[0]}, {}, CKModifyRecordsOperation::SavePolicy::ifServerRecordUnchanged).error);
    auto stale =
        modify(privateDB(), {first.saved[0]}, {}, CKModifyRecordsOperation::SavePolicy::ifServerRecordUnchanged);
    ASSERT_TRUE(stale.error);
    EXPECT_EQ(stale.error->partialErrors.at(0).code, CKErrorCode::serverRecordChanged);
}

// A save that says how far its device fetched the zone does not bring back a
// record the cloud deleted after that: it fails with unknownItem. A device that
// fetched the deletion, a fresh name, another zone and a request that names no zone
// (one made before saves said it) save as before.
TEST_F(CloudDatabaseTest, ASaveDoesNotBringBackARecordDeletedAfterItsDeviceLastFetched) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone", "TagsZone"}));
    const CKRecordZoneID zone{"PickupsZone"};
    ASSERT_FALSE(modify(privateDB(), {pickup("P1"), pickup("P2")}).error);
    auto beforeDeletion = fetchZone(privateDB(), "PickupsZone", std::nullopt).token;
    ASSERT_FALSE(modify(privateDB(), {}, {CKRecordID{"P1", zone}}).error);
    auto afterDeletion = fetchZone(privateDB(), "PickupsZone", std::nullopt).token;
    auto tokenOfAnotherZone = fetchZone(privateDB(), "TagsZone", std::nullopt).token;

    using Fetched = std::map<CKRecordZoneID, std::optional<CKServerChangeToken>>;
    struct Case {
        const char* what;
        const char* name;
        Fetched fetched;
        bool refused;
    } cases[] = {
        {"fetched before the deletion", "P1", {{zone, beforeDeletion}}, true},
        {"fetched nothing of the zone", "P1", {{zone, std::nullopt}}, true},
        {"a token of another zone", "P1", {{zone, tokenOfAnotherZone}}, true},
        {"fetched the deletion", "P1", {{zone, afterDeletion}}, false},
        {"names no zone", "P1", {}, false},
        {"a fresh name", "P9", {{zone, beforeDeletion}}, false},
        {"a live record", "P2", {{zone, std::nullopt}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from P1 deleted.
        ASSERT_FALSE(modify(privateDB(), {}, {CKRecordID{"P1", zone}}).error);
        auto operation = std::make_shared<CKModifyRecordsOperation>(std::vector<CKRecord>{pickup(c.name), pickup("P3")},
                                                                    std::vector<CKRecordID>{});
        operation->savePolicy = CKModifyRecordsOperation::SavePolicy::changedKeys;
        operation->fetchedUpTo = c.fetched;
        std::promise<std::optional<CKError>> done;
        operation->modifyRecordsCompletionBlock = [&](const auto&, const auto&, const auto& error) {
            done.set_value(error);
        };
        privateDB().add(operation);
        auto error = done.get_future().get();
        auto held = names(fetchZone(privateDB(), "PickupsZone", std::nullopt).changed);
        if (c.refused) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->ckCode(), CKErrorCode::partialFailure);
            EXPECT_THAT(error->partialErrors,
                        ::testing::UnorderedElementsAre(
                            ::testing::AllOf(::testing::Field(&CKItemError::itemID, CKRecordID{"P1", zone}),
                                             ::testing::Field(&CKItemError::code, CKErrorCode::unknownItem)),
                            ::testing::Field(&CKItemError::code, CKErrorCode::batchRequestFailed)));
            EXPECT_THAT(held, ::testing::Not(::testing::Contains("P1")));
            // The deletion is still handed out to whoever fetched before it.
            const std::vector<CKRecordID> deletion{CKRecordID{"P1", zone}};
            EXPECT_EQ(fetchZone(privateDB(), "PickupsZone", beforeDeletion).deleted, deletion);
        } else {
            EXPECT_FALSE(error) << error->description();
            EXPECT_THAT(held, ::testing::Contains(c.name));
        }
    }
}

TEST_F(CloudDatabaseTest, EveryFieldKindRoundTrips) {
    ASSERT_FALSE(createZones(privateDB(), {"TagsZone"}));
    CKRecord record("Tag", CKRecordID{"T1", CKRecordZoneID{"TagsZone"}});
    record.setObject("text", CKRecordValue("Work 🎯"));
    record.setObject("integer", CKRecordValue(std::int64_t{9007199254740993}));
    record.setObject("double", CKRecordValue(2.5));
    record.setObject("date", CKRecordValue(Date(123.25)));
    record.setObject("bytes", CKRecordValue(Data{0, 1, 255}));
    record.setObject("texts", CKRecordValue(std::vector<std::string>{"a", "b"}));
    record.setObject("empty", CKRecordValue(std::vector<std::string>{}));
    record.setObject("integers", CKRecordValue(std::vector<std::int64_t>{3, 1}));
    record.setObject("reference", CKRecordValue(CKReference{CKRecordID{"D1", CKRecordZoneID{"DevicesZone"}}}));
    ASSERT_FALSE(modify(privateDB(), {record}).error);
    auto fetched = fetchZone(privateDB(), "TagsZone", std::nullopt).changed.at(0);
    for (const auto& [key, value] : record.fields()) EXPECT_EQ(fetched.objectForKey(key), value) << key;
}

TEST_F(CloudDatabaseTest, NamesFromOutsideNeverFormPathsOrStatements) {
    const std::vector<std::string> hostile{"../../escape", "'; DROP TABLE records; --", "a/b", "..", "\"x\""};
    ASSERT_FALSE(createZones(privateDB(), {"../Zone'; --"}));
    std::vector<CKRecord> records;
    for (const auto& name : hostile) records.push_back(pickup(name, "../Zone'; --"));
    ASSERT_FALSE(modify(privateDB(), records).error);
    auto fetched = fetchZone(privateDB(), "../Zone'; --", std::nullopt);
    EXPECT_THAT(names(fetched.changed), ::testing::UnorderedElementsAreArray(hostile));
    // Nothing but the cloud's own file and its journal sits in or beside the folder.
    for (const auto& entry : std::filesystem::directory_iterator(cloudFolder())) {
        EXPECT_EQ(entry.path().filename().string().rfind("cloud.sqlite", 0), 0u) << entry.path();
    }
    EXPECT_FALSE(std::filesystem::exists(cloudFolder().parent_path() / "escape"));
}

TEST_F(CloudDatabaseTest, AssetsAreCopiedUnderNamesTheCloudChooses) {
    ASSERT_FALSE(createZones(privateDB(), {"TagsZone"}));
    auto source = root() / "photo.bin";
    { std::ofstream(source) << "picture"; }
    CKRecord record("Tag", CKRecordID{"../T1", CKRecordZoneID{"TagsZone"}});
    record.setObject("photo", CKRecordValue(CKAsset{source}));
    ASSERT_FALSE(modify(privateDB(), {record}).error);
    std::filesystem::remove(source);
    auto fetched = fetchZone(privateDB(), "TagsZone", std::nullopt).changed.at(0);
    auto value = fetched.objectForKey("photo");
    auto asset = value->getIf<CKAsset>();
    ASSERT_TRUE(asset && asset->fileURL);
    EXPECT_EQ(asset->fileURL->parent_path(), cloudFolder() / "assets");
    std::ifstream copy(*asset->fileURL);
    std::string text;
    copy >> text;
    EXPECT_EQ(text, "picture");

    CKRecord missing("Tag", CKRecordID{"T2", CKRecordZoneID{"TagsZone"}});
    missing.setObject("photo", CKRecordValue(CKAsset{root() / "gone.bin"}));
    EXPECT_EQ(modify(privateDB(), {missing}).error->partialErrors.at(0).code, CKErrorCode::assetFileNotFound);
}

TEST_F(CloudDatabaseTest, RequestsOverTheLimitsAreRefused) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    std::vector<CKRecord> many;
    for (int i = 0; i < 401; ++i) many.push_back(pickup("P" + std::to_string(i)));
    EXPECT_EQ(modify(privateDB(), many).error->ckCode(), CKErrorCode::limitExceeded);
    many.pop_back();
    EXPECT_FALSE(modify(privateDB(), many).error);

    auto big = pickup("BIG");
    big.setObject("payload", CKRecordValue(Data(LocalCloud::maxRequestBytes, 7)));
    EXPECT_EQ(modify(privateDB(), {big}).error->ckCode(), CKErrorCode::limitExceeded);
}

TEST_F(CloudDatabaseTest, ZoneChangesComeInBatchesWithMoreComing) {
    ASSERT_FALSE(createZones(privateDB(), {"WalksZone"}));
    for (int i = 0; i < 5; ++i) ASSERT_FALSE(modify(privateDB(), {pickup("W" + std::to_string(i), "WalksZone")}).error);
    auto first = fetchZone(privateDB(), "WalksZone", std::nullopt, 2, false);
    EXPECT_EQ(names(first.changed), (std::vector<std::string>{"W0", "W1"}));
    EXPECT_TRUE(first.moreComing);
    auto second = fetchZone(privateDB(), "WalksZone", first.token, 2, false);
    EXPECT_EQ(names(second.changed), (std::vector<std::string>{"W2", "W3"}));
    auto third = fetchZone(privateDB(), "WalksZone", second.token, 2, false);
    EXPECT_EQ(names(third.changed), std::vector<std::string>{"W4"});
    EXPECT_FALSE(third.moreComing);
    // Fetching all changes walks every batch in one operation.
    EXPECT_EQ(fetchZone(privateDB(), "WalksZone", std::nullopt, 2, true).changed.size(), 5u);
}

TEST_F(CloudDatabaseTest, TokensOfAnotherZoneOrOfAnEarlierZoneExpire) {
    ASSERT_FALSE(createZones(privateDB(), {"TagsZone", "WalksZone"}));
    auto tags = fetchZone(privateDB(), "TagsZone", std::nullopt);
    EXPECT_EQ(fetchZone(privateDB(), "WalksZone", tags.token).zoneError->ckCode(), CKErrorCode::changeTokenExpired);
    ASSERT_FALSE(createZones(privateDB(), {}, {"TagsZone"}));
    EXPECT_EQ(fetchZone(privateDB(), "TagsZone", tags.token).zoneError->ckCode(), CKErrorCode::zoneNotFound);
    ASSERT_FALSE(createZones(privateDB(), {"TagsZone"}));
    EXPECT_EQ(fetchZone(privateDB(), "TagsZone", tags.token).zoneError->ckCode(), CKErrorCode::changeTokenExpired);
}

TEST_F(CloudDatabaseTest, DatabaseChangesNameTheZonesChangedOrDeletedSinceTheToken) {
    auto fetchDatabase = [](std::optional<CKServerChangeToken> token) {
        auto operation = std::make_shared<CKFetchDatabaseChangesOperation>(token);
        std::vector<std::string> changed, deleted;
        std::optional<CKServerChangeToken> newToken;
        std::optional<CKError> failure;
        std::promise<void> done;
        operation->recordZoneWithIDChangedBlock = [&](const CKRecordZoneID& zone) { changed.push_back(zone.zoneName); };
        operation->recordZoneWithIDWasDeletedBlock = [&](const CKRecordZoneID& zone) {
            deleted.push_back(zone.zoneName);
        };
        operation->fetchDatabaseChangesCompletionBlock = [&](const auto& token, bool, const auto& error) {
            newToken = token;
            failure = error;
            done.set_value();
        };
        privateDB().add(operation);
        done.get_future().get();
        return std::make_tuple(changed, deleted, newToken, failure);
    };
    ASSERT_FALSE(createZones(privateDB(), {"TagsZone", "WalksZone"}));
    auto [changed, deleted, token, error] = fetchDatabase(std::nullopt);
    EXPECT_THAT(changed, ::testing::UnorderedElementsAre("TagsZone", "WalksZone"));
    ASSERT_FALSE(modify(privateDB(), {pickup("W1", "WalksZone")}).error);
    ASSERT_FALSE(createZones(privateDB(), {}, {"TagsZone"}));
    auto [changed2, deleted2, token2, error2] = fetchDatabase(token);
    EXPECT_EQ(changed2, std::vector<std::string>{"WalksZone"});
    EXPECT_EQ(deleted2, std::vector<std::string>{"TagsZone"});
    auto [changed3, deleted3, token3, error3] = fetchDatabase(token2);
    EXPECT_TRUE(changed3.empty() && deleted3.empty());
    auto [c4, d4, t4, expired] = fetchDatabase(CKServerChangeToken("{\"c\":\"another cloud\",\"s\":1}"));
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->ckCode(), CKErrorCode::changeTokenExpired);
}

TEST_F(CloudDatabaseTest, DatabaseSubscriptionsNotifyTheAccountsOtherDevicesOnly) {
    testsupport::TemporaryDirectory otherUsersDevice;
    for (const auto& device : {deviceB.path(), otherUsersDevice.path()}) {
        useDevice(device);
        CKContainer(containerID).takeRemoteNotifications();  // the device has used the cloud
    }
    LocalCloud::shared().setUser("someone else");
    useDevice(deviceA);
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    auto subscription = CKSubscription::databaseSubscription("private_changes");
    subscription.notificationInfo.shouldSendContentAvailable = true;
    auto operation = std::make_shared<CKModifySubscriptionsOperation>(std::vector<CKSubscription>{subscription},
                                                                      std::vector<std::string>{});
    std::promise<std::optional<CKError>> done;
    operation->modifySubscriptionsCompletionBlock = [&](const auto&, const auto&, const auto& error) {
        done.set_value(error);
    };
    privateDB().add(operation);
    ASSERT_FALSE(done.get_future().get());

    ASSERT_FALSE(modify(privateDB(), {pickup("P1")}).error);
    EXPECT_TRUE(CKContainer(containerID).takeRemoteNotifications().empty());  // not the writer
    useDevice(otherUsersDevice.path());
    EXPECT_TRUE(CKContainer(containerID).takeRemoteNotifications().empty());
    useDevice(deviceB.path());
    auto received = CKContainer(containerID).takeRemoteNotifications();
    ASSERT_EQ(received.size(), 1u);
    auto notification = CKNotification::fromRemoteNotificationDictionary(received[0]);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->subscriptionID(), "private_changes");
    EXPECT_EQ(notification->notificationType(), CKNotification::Type::database);
    EXPECT_TRUE(CKContainer(containerID).takeRemoteNotifications().empty());  // handed out once
}

TEST_F(CloudDatabaseTest, PublicQueriesPageWithCursorsAndQuerySubscriptionsFire) {
    useDevice(deviceB.path());
    auto subscription =
        CKSubscription::querySubscription("Quote", true, "cloudKitPublicDatabaseSubcriptionID",
                                          CKSubscription::firesOnRecordCreation | CKSubscription::firesOnRecordUpdate |
                                              CKSubscription::firesOnRecordDeletion);
    auto operation = std::make_shared<CKModifySubscriptionsOperation>(std::vector<CKSubscription>{subscription},
                                                                      std::vector<std::string>{});
    std::promise<void> subscribed;
    operation->modifySubscriptionsCompletionBlock = [&](const auto&, const auto&, const auto&) {
        subscribed.set_value();
    };
    publicDB().add(operation);
    subscribed.get_future().get();

    useDevice(deviceA);
    std::vector<CKRecord> quotes;
    for (int i = 0; i < 5; ++i) quotes.emplace_back("Quote", CKRecordID{"Q" + std::to_string(i)});
    quotes.emplace_back("Other", CKRecordID{"O1"});
    ASSERT_FALSE(modify(publicDB(), quotes).error);

    std::vector<std::string> fetched;
    std::optional<CKQueryCursor> cursor;
    int pages = 0;
    do {
        auto query =
            cursor ? std::make_shared<CKQueryOperation>(*cursor) : std::make_shared<CKQueryOperation>(CKQuery{"Quote"});
        query->resultsLimit = 2;
        std::promise<void> done;
        query->recordFetchedBlock = [&](const CKRecord& record) { fetched.push_back(record.recordID().recordName); };
        query->queryCompletionBlock = [&](const auto& next, const auto& error) {
            EXPECT_FALSE(error);
            cursor = next;
            done.set_value();
        };
        publicDB().add(query);
        done.get_future().get();
        ++pages;
    } while (cursor);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(fetched, (std::vector<std::string>{"Q0", "Q1", "Q2", "Q3", "Q4"}));

    useDevice(deviceB.path());
    auto received = CKContainer(containerID).takeRemoteNotifications();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(CKNotification::fromRemoteNotificationDictionary(received[0])->notificationType(),
              CKNotification::Type::query);
}

TEST_F(CloudDatabaseTest, AccountStatusIsKeptPerDeviceAndGuardsThePrivateDatabase) {
    LocalCloud::shared().setAccountStatus(CKAccountStatus::noAccount);
    std::promise<CKAccountStatus> status;
    CKContainer(containerID).accountStatus([&](CKAccountStatus value, const auto&) { status.set_value(value); });
    EXPECT_EQ(status.get_future().get(), CKAccountStatus::noAccount);
    EXPECT_EQ(createZones(privateDB(), {"PickupsZone"})->ckCode(), CKErrorCode::notAuthenticated);
    useDevice(deviceB.path());
    EXPECT_EQ(LocalCloud::shared().accountStatus(), CKAccountStatus::available);
    EXPECT_FALSE(createZones(privateDB(), {"PickupsZone"}));
}

TEST_F(CloudDatabaseTest, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
    ASSERT_FALSE(modify(privateDB(), {pickup("SHARED")}).error);
    std::vector<pid_t> children;
    for (const std::string who : {"A", "B"}) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < 40 && ok; ++i) {
                CKRecord shared("Pickup", CKRecordID{"SHARED", CKRecordZoneID{"PickupsZone"}});
                shared.setObject("field" + who + std::to_string(i), CKRecordValue(std::int64_t{i}));
                ok = !modify(privateDB(), {pickup(who + std::to_string(i)), shared}).error;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto all = fetchZone(privateDB(), "PickupsZone", std::nullopt).changed;
    EXPECT_EQ(all.size(), 81u);
    for (const auto& record : all) {
        if (record.recordID().recordName == "SHARED") {
            EXPECT_EQ(record.allKeys().size(), 2u + 80u);
        }
    }
}

}  // namespace
