#include <gtest/gtest.h>

#include <set>
#include <sstream>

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
    // The states a run printed, without their values: "syncing", "success", ...
    static std::vector<std::string> printedStates(const std::string& output) {
        std::vector<std::string> states;
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("  state ", 0) != 0) continue;
            auto text = line.substr(8);
            states.push_back(text.substr(0, text.find('(')));
        }
        return states;
    }
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }
};

TEST_F(SyncCommandTests, TwoHomesHoldTheSameRecordsAfterTheDemoAndASyncOfEach) {
    auto a = root() / "a";
    auto b = root() / "b";
    ASSERT_EQ(hosttest::runProgram(environment(), a, "demo --now \"2024-05-10 12:00\"").status, 0);
    auto first = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(first.status, 0) << first.output;
    auto second = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("account available"), std::string::npos) << second.output;
    // Each change of the state once, in order: the first pull's, then the run's.
    EXPECT_EQ(printedStates(second.output), (std::vector<std::string>{"syncing", "success", "syncing", "success"}))
        << second.output;
    EXPECT_NE(second.output.find("Pickup: sent 0 records"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("  last sync "), std::string::npos) << second.output;
    auto third = hosttest::runProgram(environment(), a, "sync");
    ASSERT_EQ(third.status, 0) << third.output;
    // Nothing changed on A since its last sync: it sends nothing back of what B has.
    EXPECT_EQ(count(third.output, ": sent 0 records and 0 deletions"), 5u) << third.output;
    auto fourth = hosttest::runProgram(environment(), b, "sync");
    ASSERT_EQ(fourth.status, 0) << fourth.output;
    EXPECT_EQ(count(fourth.output, ": sent 0 records and 0 deletions"), 5u) << fourth.output;
    EXPECT_EQ(count(fourth.output, " received 0 records and 0 deletions"), 5u) << fourth.output;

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
