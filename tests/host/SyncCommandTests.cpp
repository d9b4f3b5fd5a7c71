#include <gtest/gtest.h>

#include <set>

#include "HostProgram.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "support/TestSupport.hpp"

namespace {

class SyncCommandTests : public testsupport::PlatformTest {
protected:
    std::string environment() const { return "DORVANE_CLOUD='" + (root() / "cloud").string() + "'"; }
    // The live records of a device's store: "Pickup id", "Tag id=title", ...
    static std::set<std::string> liveRecords(const std::filesystem::path& home) {
        platform::ObjectStoreConfiguration configuration;
        configuration.fileURL = home / "group.app.dorvane" / "ObjectStore" / "default.sqlite";
        configuration.schemaVersion = 13;  // the stores the program writes
        auto store = platform::ObjectStore::open(configuration);
        std::set<std::string> records;
        for (const char* className : {"Pickup", "Walk", "Focus", "Tag"}) {
            for (const auto& object : store->objects(className).filter("isDeleted != true")) {
                std::string line = std::string(className) + " " + object.value("id").description();
                if (std::string(className) == "Tag") line += "=" + object.value("title").description();
                records.insert(line);
            }
        }
        return records;
    }
};

TEST_F(SyncCommandTests, TwoHomesHoldTheSameRecordsAfterTheDemoAndASyncOfEach) {
    auto a = root() / "a";
    auto b = root() / "b";
    // The demo's records are what this case syncs; its pictures are left out.
    ASSERT_EQ(hosttest::runProgram(environment() + " DORVANE_TEST_DEMO_WITHOUT_WIDGETS=1", a,
                                   "demo --now \"2024-05-10 12:00\"")
                  .status,
              0);
    auto first = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    auto second = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("account available"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("state syncing"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("state success(date: "), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("Pickup: sent 0 records"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("  last sync "), std::string::npos) << second.output;
    auto third = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(third.status, 0) << third.output;

    auto onA = liveRecords(a);
    auto onB = liveRecords(b);
    EXPECT_GT(onA.size(), 100u);
    EXPECT_EQ(onA, onB);
}

TEST_F(SyncCommandTests, AFailedSyncSaysWhyAndExitsNonZero) {
    auto run = hosttest::runProgram(environment() + " DORVANE_CLOUD_FAULTS=networkUnavailable=1", root() / "a", "sync");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("dorvane sync: failed(reason: \"iCloud sync failed: "), std::string::npos) << run.output;
}

TEST_F(SyncCommandTests, TakesNoArguments) {
    auto run = hosttest::runProgram(environment(), root() / "a", "sync now");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: dorvane sync"), std::string::npos);
}

}  // namespace
