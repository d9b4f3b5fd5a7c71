// The phone application killed at every step of its first start and of the demo's
// records (the process ends right after the n-th commit of the store, as a kill
// would end it), then started again: the default tags are all there and the store
// holds exactly what a run that was never interrupted leaves.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/InterruptionPoint.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::runProgram;

constexpr const char* demoAtEvening = "demo --now '2024-05-01 18:30'";

class InterruptedRunTests : public testsupport::PlatformTest {
protected:
    // Records of each kind in the store under `home`, deleted ones included, and the
    // live default tags.
    static std::map<std::string, std::size_t> storeCounts(const std::filesystem::path& home) {
        platform::Container::setRoot(home);
        dorvane::Database::configureStore();
        auto store = platform::ObjectStore::open();
        std::map<std::string, std::size_t> counts;
        for (const char* kind : {"Pickup", "Alive", "Walk", "Focus", "Tag", "Device"})
            counts[kind] = store->objects(kind).count();
        for (const char* id : {"default", "working", "studying"}) {
            auto tag = store->object("Tag", std::string(id));
            counts[std::string("live tag ") + id] = tag && !tag->get<bool>("isDeleted") ? 1 : 0;
        }
        return counts;
    }
};

}  // namespace

TEST_F(InterruptedRunTests, EveryStepEndedByAKillIsCompletedByTheNextRun) {
    auto clean = runProgram("", root(), demoAtEvening);
    ASSERT_EQ(clean.status, 0) << clean.output;
    const auto expected = storeCounts(root());
    ASSERT_EQ(expected.at("live tag working"), 1u);
    ASSERT_GT(expected.at("Pickup"), 28u * 30);

    int commits = 0;
    for (int commit = 1;; ++commit) {
        testsupport::TemporaryDirectory home;
        auto killed = runProgram("DORVANE_INTERRUPT_AT=store.commit:" + std::to_string(commit), home.path(),
                                 demoAtEvening);
        if (killed.status == 0) break;  // the run has fewer commits: every step was tried
        ASSERT_EQ(killed.status, platform::InterruptionPoint::exitStatus) << "commit " << commit << killed.output;
        ++commits;
        auto next = runProgram("", home.path(), demoAtEvening);
        ASSERT_EQ(next.status, 0) << "after a kill at commit " << commit << ":\n" << next.output;
        EXPECT_EQ(storeCounts(home.path()), expected) << "after a kill at commit " << commit;
    }
    // The device, the default tags, the focus goals, one per earlier day, then today's records.
    EXPECT_GT(commits, 30);
}

TEST_F(InterruptedRunTests, KillsInARowStillEndWithTheRecordsOfOneRun) {
    auto clean = runProgram("", root(), demoAtEvening);
    ASSERT_EQ(clean.status, 0) << clean.output;
    const auto expected = storeCounts(root());

    // Each run is killed a few commits in, each getting further than the last.
    testsupport::TemporaryDirectory home;
    for (int commit : {2, 5, 9, 14}) {
        auto killed = runProgram("DORVANE_INTERRUPT_AT=store.commit:" + std::to_string(commit), home.path(),
                                 demoAtEvening);
        ASSERT_EQ(killed.status, platform::InterruptionPoint::exitStatus) << killed.output;
    }
    auto last = runProgram("", home.path(), demoAtEvening);
    ASSERT_EQ(last.status, 0) << last.output;
    EXPECT_NE(last.output.find("an interrupted run had begun"), std::string::npos) << last.output;
    EXPECT_EQ(storeCounts(home.path()), expected);
    // The figures of the summary are the clean run's.
    auto today = [](const std::string& output) {
        auto start = output.find("Today,");
        return output.substr(start, output.find("\nFiles") - start);
    };
    EXPECT_EQ(today(last.output), today(clean.output));
}
