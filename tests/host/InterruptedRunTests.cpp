// The phone application killed at every step of its first start and of the demo's
// records (the process ends right after the n-th commit of the store, as a kill
// would end it), then started again: the default tags are all there and the store
// holds exactly what a run that was never interrupted leaves.
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

constexpr const char* demoAtDawn = "demo --now '2024-05-02 06:00'";

// What a dawn run that is never interrupted leaves: the same for every case. Under
// ctest the cases run side by side in processes of their own, so one set-up case
// runs it and writes the counts to the file DORVANE_CLEAN_COUNTS names, and each case
// reads them there; run whole, the program runs it once.
class CleanDawnRun : public InterruptedRunTests {
public:
    using Counts = std::map<std::string, std::size_t>;

    static Counts run() {
        testsupport::TemporaryDirectory home;
        auto clean = runProgram(withoutWidgets, home.path(), demoAtDawn);
        EXPECT_EQ(clean.status, 0) << clean.output;
        return clean.status == 0 ? storeCounts(home.path()) : Counts{};
    }

    static const char* sharedFile() { return std::getenv("DORVANE_CLEAN_COUNTS"); }

    // One "<kind> <count>" line each; empty when the file is absent or unreadable.
    static Counts read(const std::filesystem::path& file) {
        Counts counts;
        std::ifstream in(file);
        std::string kind;
        std::size_t count = 0;
        while (std::getline(in, kind, '\t') && in >> count) {
            counts[kind] = count;
            in.ignore(1);
        }
        return counts;
    }

    // Written whole under another name, then moved in place: a case never reads half a file.
    static void write(const std::filesystem::path& file, const Counts& counts) {
        auto partial = file;
        partial += ".partial";
        {
            std::ofstream out(partial, std::ios::trunc);
            for (const auto& [kind, count] : counts) out << kind << '\t' << count << '\n';
            ASSERT_TRUE(out.good()) << partial;
        }
        std::filesystem::rename(partial, file);
    }

    static const Counts& counts() {
        static const Counts once = [] {
            if (const char* file = sharedFile()) {
                auto shared = read(file);
                if (!shared.empty()) return shared;
            }
            return run();
        }();
        return once;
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

// The set-up case of the interrupted runs under ctest (and a check of its own when
// run whole): the uninterrupted run ends well and leaves the demo's records.
TEST_F(CleanDawnRun, LeavesTheDemosRecords) {
    // An earlier run's counts never stand in for this build's.
    if (const char* file = sharedFile()) std::filesystem::remove(file);
    auto counts = run();
    ASSERT_FALSE(counts.empty()) << "the uninterrupted run failed";
    EXPECT_EQ(counts.at("live tag working"), 1u);
    EXPECT_GT(counts.at("Pickup"), 27u * 30);
    if (const char* file = sharedFile()) {
        write(file, counts);
        EXPECT_EQ(read(file), counts);
    }
}

TEST_P(EveryCommitTests, AKillAfterTheCommitIsCompletedByTheNextRun) {
    const auto& expected = CleanDawnRun::counts();
    ASSERT_FALSE(expected.empty()) << "the uninterrupted run failed";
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
