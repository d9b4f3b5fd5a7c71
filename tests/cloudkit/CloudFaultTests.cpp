#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include <gtest/gtest.h>

#include "CloudCalls.hpp"
#include "CloudTestSupport.hpp"

using namespace platform;
using namespace cloudtest;

namespace {

class CloudFaultTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        ASSERT_FALSE(createZones(privateDB(), {"PickupsZone"}));
        // The zones' request is logged after its completion returned here: let it land first.
        LocalCloud::shared().waitForCloudThread();
        LocalCloud::shared().clearRequests();
    }
};

TEST_F(CloudFaultTest, InjectedFailuresCarryTheirCodeAndRetryDelay) {
    struct Case {
        CKErrorCode code;
        std::optional<double> retryAfter;
        std::size_t itemErrors;
    };
    for (const Case& c :
         {Case{CKErrorCode::networkUnavailable, std::nullopt, 0}, Case{CKErrorCode::networkFailure, std::nullopt, 0},
          Case{CKErrorCode::requestRateLimited, 12.0, 0}, Case{CKErrorCode::zoneBusy, 12.0, 0},
          Case{CKErrorCode::serviceUnavailable, 12.0, 0}, Case{CKErrorCode::partialFailure, std::nullopt, 2},
          Case{CKErrorCode::limitExceeded, std::nullopt, 0}, Case{CKErrorCode::quotaExceeded, std::nullopt, 0},
          Case{CKErrorCode::zoneNotFound, std::nullopt, 2}, Case{CKErrorCode::userDeletedZone, std::nullopt, 2},
          Case{CKErrorCode::serverRecordChanged, std::nullopt, 2}}) {
        LocalCloud::shared().injectFault({c.code, 1.0, 1, 12.0, CKOperationKind::modifyRecords});
        auto result = modify(privateDB(), {pickup("P1"), pickup("P2")});
        ASSERT_TRUE(result.error) << ckErrorCodeName(static_cast<int>(c.code));
        EXPECT_EQ(result.error->ckCode(), c.code);
        EXPECT_EQ(result.error->retryAfterSeconds(), c.retryAfter);
        EXPECT_EQ(result.error->partialErrors.size(), c.itemErrors);
    }
    // Each rule was for one request only, and nothing failed was stored.
    EXPECT_TRUE(fetchZone(privateDB(), "PickupsZone", std::nullopt).changed.empty());
    EXPECT_FALSE(modify(privateDB(), {pickup("P1")}).error);
}

TEST_F(CloudFaultTest, ZoneFailuresOfAFetchArePerZone) {
    LocalCloud::shared().injectFault({CKErrorCode::changeTokenExpired, 1.0, 1, 0, std::nullopt});
    auto fetched = fetchZone(privateDB(), "PickupsZone", std::nullopt);
    ASSERT_TRUE(fetched.zoneError);
    EXPECT_EQ(fetched.zoneError->ckCode(), CKErrorCode::changeTokenExpired);
    EXPECT_EQ(fetched.error->ckCode(), CKErrorCode::partialFailure);
    EXPECT_FALSE(fetchZone(privateDB(), "PickupsZone", std::nullopt).zoneError);
}

TEST_F(CloudFaultTest, TheEnvironmentTextNamesErrorsAndProbabilities) {
    std::vector<std::string> problems;
    auto rules =
        LocalCloud::parseFaults("networkFailure=0.2,zoneBusy=0.1,bogus=0.5,quotaExceeded=2,limitExceeded", &problems);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].code, CKErrorCode::networkFailure);
    EXPECT_DOUBLE_EQ(rules[0].probability, 0.2);
    EXPECT_EQ(rules[1].code, CKErrorCode::zoneBusy);
    EXPECT_DOUBLE_EQ(rules[1].probability, 0.1);
    EXPECT_EQ(problems.size(), 3u);
}

TEST_F(CloudFaultTest, TheSeedFixesWhichRequestsFail) {
    auto run = [] {
        LocalCloud::shared().clearFaults();
        LocalCloud::shared().setSeed(42);
        for (const auto& rule : LocalCloud::parseFaults("networkFailure=0.5")) LocalCloud::shared().injectFault(rule);
        std::string outcome;
        for (int i = 0; i < 20; ++i)
            outcome += modify(privateDB(), {pickup("P" + std::to_string(i))}).error ? 'x' : '.';
        return outcome;
    };
    std::string first = run();
    EXPECT_EQ(run(), first);
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
}

TEST_F(CloudFaultTest, LatencyRunsOnTheVirtualClock) {
    LocalCloud::shared().setLatency(10);
    auto operation =
        std::make_shared<CKModifyRecordsOperation>(std::vector<CKRecord>{pickup("P1")}, std::vector<CKRecordID>{});
    std::atomic<bool> done{false};
    operation->modifyRecordsCompletionBlock = [&](const auto&, const auto&, const auto&) { done = true; };
    privateDB().add(operation);
    RunLoop::main().runFor(9.5);
    // Not handed to the cloud's thread yet: the request waits on the main run loop's clock.
    EXPECT_TRUE(LocalCloud::shared().requests().empty());
    EXPECT_FALSE(done);
    RunLoop::main().runFor(0.5);
    EXPECT_TRUE(waitFor([&] { return done.load(); }));
}

TEST_F(CloudFaultTest, ALongLivedRequestLeftByAnEndedProcessIsFoundAndResumed) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The process ends before the request ran (it waits on a clock nobody moves).
        LocalCloud::shared().setLatency(60);
        auto operation =
            std::make_shared<CKModifyRecordsOperation>(std::vector<CKRecord>{pickup("LL1")}, std::vector<CKRecordID>{});
        operation->configuration.isLongLived = true;
        operation->savePolicy = CKModifyRecordsOperation::SavePolicy::changedKeys;
        operation->fetchedUpTo = {{CKRecordZoneID{"PickupsZone"}, CKServerChangeToken("a token")},
                                  {CKRecordZoneID{"TagsZone"}, std::nullopt}};
        privateDB().add(operation);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    CKContainer container(containerID);
    std::promise<std::vector<std::string>> ids;
    container.fetchAllLongLivedOperationIDs(
        [&](const auto& found, const auto&) { ids.set_value(found.value_or(std::vector<std::string>{})); });
    auto found = ids.get_future().get();
    ASSERT_EQ(found.size(), 1u);
    std::promise<std::shared_ptr<CKOperation>> fetched;
    container.fetchLongLivedOperation(found[0],
                                      [&](const auto& operation, const auto&) { fetched.set_value(operation); });
    auto operation = std::dynamic_pointer_cast<CKModifyRecordsOperation>(fetched.get_future().get());
    ASSERT_TRUE(operation);
    EXPECT_FALSE(operation->isFinished());
    EXPECT_EQ(operation->operationID(), found[0]);
    EXPECT_EQ(operation->savePolicy, CKModifyRecordsOperation::SavePolicy::changedKeys);
    // How far its device had fetched goes with it.
    EXPECT_EQ(operation->fetchedUpTo, (std::map<CKRecordZoneID, std::optional<CKServerChangeToken>>{
                                          {CKRecordZoneID{"PickupsZone"}, CKServerChangeToken("a token")},
                                          {CKRecordZoneID{"TagsZone"}, std::nullopt}}));
    ASSERT_EQ(operation->recordsToSave.size(), 1u);
    std::promise<std::optional<CKError>> result;
    operation->modifyRecordsResultBlock = [&](const auto& error) { result.set_value(error); };
    privateDB().add(operation);
    EXPECT_FALSE(result.get_future().get());
    EXPECT_EQ(fetchZone(privateDB(), "PickupsZone", std::nullopt).changed.size(), 1u);

    std::promise<std::vector<std::string>> after;
    container.fetchAllLongLivedOperationIDs(
        [&](const auto& left, const auto&) { after.set_value(left.value_or(std::vector<std::string>{})); });
    EXPECT_TRUE(after.get_future().get().empty());
}

}  // namespace

namespace {

TEST_F(CloudFaultTest, ALongLivedRequestStillRunningHereIsNotHandedOutAgain) {
    LocalCloud::shared().setLatency(10);
    auto operation =
        std::make_shared<CKModifyRecordsOperation>(std::vector<CKRecord>{pickup("LL1")}, std::vector<CKRecordID>{});
    operation->configuration.isLongLived = true;
    std::atomic<bool> done{false};
    operation->modifyRecordsResultBlock = [&](const auto&) { done = true; };
    privateDB().add(operation);
    auto ids = [] {
        std::promise<std::vector<std::string>> found;
        CKContainer(containerID).fetchAllLongLivedOperationIDs([&](const auto& list, const auto&) {
            found.set_value(list.value_or(std::vector<std::string>{}));
        });
        return found.get_future().get();
    };
    EXPECT_TRUE(ids().empty());
    RunLoop::main().runFor(10);
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_TRUE(ids().empty());
}

}  // namespace
