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
#include "core/Modules/Database/DatabaseStore.hpp"
#include "platform/foundation/InterruptionPoint.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::runProgram;

// Ten in the morning: the earlier days, then today's first records one by one.
constexpr const char* demoAtTen = "demo --now '2024-05-02 10:00'";
// These cases look at the store only: every run leaves out the widgets' pictures
// (drawn after the last commit).
const std::string& withoutWidgets = hosttest::demoWithoutPictures;

class InterruptedRunTests : public testsupport::PlatformTest {
protected:
    // Records of each kind in the store under `home`, deleted ones included, and the
    // live default tags.
    static std::map<std::string, std::size_t> storeCounts(const std::filesystem::path& home) {
        // The store's own paths are fixed per process: the file is named here.
        auto configuration = dorvane::Database::storeConfiguration();
        configuration.fileURL = home / "group.app.dorvane" / "ObjectStore" / "default.sqlite";
        auto store = platform::ObjectStore::open(configuration);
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

// A morning demo: the first start, the focus goals and one transaction per earlier
// day, a few dozen commits in all. Each case kills two of them, so that ctest runs
// the cases side by side; the last case runs on until a run has no commit left (a
// dawn run has 34, so that case kills two as the others do).
class EveryCommitTests : public InterruptedRunTests, public ::testing::WithParamInterface<int> {
public:
    static constexpr int lastCase = 33;
};

}  // namespace

TEST_P(EveryCommitTests, AKillAfterTheCommitIsCompletedByTheNextRun) {
    constexpr const char* demoAtDawn = "demo --now '2024-05-02 06:00'";
    // What a run that is never interrupted leaves: the same for every case, so run
    // once per process (under ctest's one process per case, once per case).
    static const auto cleanCounts = [&] {
        testsupport::TemporaryDirectory home;
        auto clean = runProgram(withoutWidgets, home.path(), demoAtDawn);
        EXPECT_EQ(clean.status, 0) << clean.output;
        return clean.status == 0 ? storeCounts(home.path()) : std::map<std::string, std::size_t>{};
    }();
    ASSERT_FALSE(cleanCounts.empty()) << "the uninterrupted run failed";
    const auto& expected = cleanCounts;
    ASSERT_EQ(expected.at("live tag working"), 1u);
    ASSERT_GT(expected.at("Pickup"), 27u * 30);

    const int first = GetParam();
    for (int commit = first; commit < first + 2 || first == lastCase; ++commit) {
        testsupport::TemporaryDirectory home;
        auto killed = runProgram(withoutWidgets + "DORVANE_INTERRUPT_AT=store.commit:" + std::to_string(commit),
                                 home.path(), demoAtDawn);
        if (killed.status == 0) {
            // The run has fewer commits: the last case saw them all.
            EXPECT_TRUE(first < lastCase || commit > first) << "a run has fewer than " << first << " commits";
            break;
        }
        ASSERT_EQ(killed.status, platform::InterruptionPoint::exitStatus) << "commit " << commit << killed.output;
        auto next = runProgram(withoutWidgets, home.path(), demoAtDawn);
        ASSERT_EQ(next.status, 0) << "after a kill at commit " << commit << ":\n" << next.output;
        EXPECT_EQ(storeCounts(home.path()), expected) << "after a kill at commit " << commit;
    }
}

// The device record, the default tags, the two focus goals, then the earlier days and today.
INSTANTIATE_TEST_SUITE_P(Commits, EveryCommitTests, ::testing::Range(1, EveryCommitTests::lastCase + 1, 2));

// Today is recorded record by record: runs killed one after another in the middle
// of it, then a run that finishes, leave what one run leaves.
TEST_F(InterruptedRunTests, KillsInARowDuringTodaysRecordsStillEndWithTheRecordsOfOneRun) {
    auto clean = runProgram(withoutWidgets, root(), demoAtTen);
    ASSERT_EQ(clean.status, 0) << clean.output;
    const auto expected = storeCounts(root());

    // Each run is killed some commits in, each getting further than the last: the
    // first after the default tags, the others in the middle of today's records
    // (a resumed run first commits the two focus goals again).
    testsupport::TemporaryDirectory home;
    for (int commit : {2, 33, 6, 5}) {
        auto killed = runProgram(withoutWidgets + "DORVANE_INTERRUPT_AT=store.commit:" + std::to_string(commit),
                                 home.path(), demoAtTen);
        ASSERT_EQ(killed.status, platform::InterruptionPoint::exitStatus) << killed.output;
    }
    auto last = runProgram(withoutWidgets, home.path(), demoAtTen);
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
