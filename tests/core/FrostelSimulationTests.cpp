// A seeded simulation of two devices (two processes, one launch at a time)
// adding, deleting and renaming, going offline and coming back, while the local
// cloud fails requests at random. Both stores end equal, and nothing is lost.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "ChildProcess.hpp"
#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "platform/foundation/Container.hpp"

using namespace dorvane;
using platform::CKErrorCode;
using platform::LocalCloud;
using Kind = CloudService::SyncState::Kind;

namespace {

constexpr int steps = 8;

// Runs the main loop and moves the virtual clock, so that retries fire, until the condition holds.
bool driveUntil(const std::function<bool()>& condition, int rounds = 60) {
    auto& loop = platform::RunLoop::main();
    for (int round = 0; round < rounds; ++round) {
        if (loop.runUntil(condition, 0.2)) return true;
        BackgroundWorker::shared().run([] {});
        LocalCloud::shared().waitForCloudThread();
        loop.runFor(10);
    }
    return condition();
}

std::string liveState() {
    auto store = platform::ObjectStore::open(Database::storeConfiguration());
    std::ostringstream out;
    for (const auto& pickup : store->objects<Pickup>().filter("isDeleted != true").sorted("id", true).records<Pickup>())
        out << "pickup " << *pickup.id << "\n";
    for (const auto& tag : store->objects<Tag>().filter("isDeleted != true").sorted("id", true).records<Tag>())
        out << "tag " << *tag.id << "=" << tag.title.value_or("") << "\n";
    return out.str();
}

// Lets the rounds' worth of clock time pass (10 s each), running what falls due.
void advance(int rounds) {
    auto& loop = platform::RunLoop::main();
    for (int round = 0; round < rounds; ++round) {
        loop.runUntilIdle();
        BackgroundWorker::shared().run([] {});
        LocalCloud::shared().waitForCloudThread();
        loop.runFor(10);
    }
    loop.runUntilIdle();
}

// Pulls and pushes until a run succeeds.
bool syncUntilSuccess() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::optional<bool> result;
        CloudService::sync([&](bool success) { result = success; });
        if (!driveUntil([&] { return result.has_value(); })) return false;
        if (*result) return true;
    }
    return false;
}

class FrostelSimulationTest : public frosteltest::FrostelTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // One launch of a device: its first pull, the step's edits (offline or under
    // random failures), then back online until a sync succeeded. The child tells
    // what it did ("add ID", "delete ID", "rename ID=TITLE") and "synced" at the end,
    // or, with `final`, its live records.
    std::string launch(const std::string& device, unsigned seed, int step, bool final) {
        return testsupport::inChildProcess([&]() -> std::string {
            auto home = root() / device;
            std::filesystem::create_directories(home);
            platform::Container::setRoot(home);
            Settings::setDeviceId("DEVICE-" + device);
            std::mt19937 random(seed * 1000 + static_cast<unsigned>(step));
            auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
            bool offline = !final && chance(0.3);
            if (offline) {
                LocalCloud::shared().injectFault({CKErrorCode::networkUnavailable, 1.0, std::nullopt, 0, std::nullopt});
            } else if (!final) {
                LocalCloud::shared().setSeed(seed * 7919 + static_cast<unsigned>(step));
                LocalCloud::shared().injectFault({CKErrorCode::networkFailure, 0.2, std::nullopt, 0, std::nullopt});
                LocalCloud::shared().injectFault({CKErrorCode::zoneBusy, 0.1, std::nullopt, 5, std::nullopt});
                LocalCloud::shared().injectFault(
                    {CKErrorCode::serviceUnavailable, 0.05, std::nullopt, 5, std::nullopt});
            }
            Database::start();
            driveUntil([] {
                auto kind = CloudService::syncState().kind;
                return kind == Kind::success || kind == Kind::failed;
            });
            std::ostringstream out;
            if (!final) {
                int adds = std::uniform_int_distribution<int>(1, 3)(random);
                for (int i = 0; i < adds; ++i) {
                    auto start = platform::Date::now().addingTimeInterval(-3600.0 * (step + 1) + 60 * i);
                    out << "add " << Database::addPickup(start, start.addingTimeInterval(30)) << "\n";
                }
                auto store = platform::ObjectStore::open(Database::storeConfiguration());
                auto live = store->objects<Pickup>().filter("isDeleted != true").records<Pickup>();
                if (!live.empty() && chance(0.6)) {
                    auto& victim = live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(random)];
                    Database::deletePickup(*victim.id);
                    out << "delete " << *victim.id << "\n";
                }
                if (chance(0.5)) {
                    std::string id = chance(0.5) ? "working" : "studying";
                    std::string title = device + "-" + std::to_string(step);
                    Database::editTag(id, title, std::nullopt, std::nullopt, std::nullopt, {}, {}, std::nullopt,
                                      std::nullopt);
                    out << "rename " << id << "=" << title << "\n";
                }
                advance(3);
                LocalCloud::shared().clearFaults();
            }
            if (syncUntilSuccess()) out << "synced\n";
            platform::NotificationCenter::defaultCenter().post("UIApplicationWillTerminateNotification");
            // The app ends once its requests have answered.
            advance(1);
            LocalCloud::shared().waitForCloudThread();
            platform::RunLoop::main().runUntilIdle();
            if (final) out << liveState();
            return out.str();
        });
    }
};

TEST_P(FrostelSimulationTest, BothStoresEndEqualWithNothingLost) {
    unsigned seed = GetParam();
    std::set<std::string> added, deleted;
    std::map<std::string, std::string> titles{{"working", "Work"}, {"studying", "Study"}};
    // Both devices have made their zones before anyone edits.
    ASSERT_NE(launch("A", seed, -1, true).find("synced"), std::string::npos);
    ASSERT_NE(launch("B", seed, -1, true).find("synced"), std::string::npos);
    std::mt19937 order(seed);
    std::string history;
    for (int step = 0; step < steps; ++step) {
        std::string device = order() % 2 ? "A" : "B";
        std::string report = launch(device, seed, step, false);
        history += "step " + std::to_string(step) + " on " + device + ":\n" + report;
        std::istringstream lines(report);
        std::string line;
        bool synced = false;
        while (std::getline(lines, line)) {
            if (line.rfind("add ", 0) == 0) added.insert(line.substr(4));
            if (line.rfind("delete ", 0) == 0) deleted.insert(line.substr(7));
            if (line.rfind("rename ", 0) == 0) {
                auto equals = line.find('=');
                titles[line.substr(7, equals - 7)] = line.substr(equals + 1);
            }
            synced = synced || line == "synced";
        }
        ASSERT_TRUE(synced) << "step " << step << " on " << device;
    }
    std::string onA = launch("A", seed, steps, true);
    std::string onB = launch("B", seed, steps, true);
    auto stateOf = [](const std::string& report) { return report.substr(report.find("synced\n") + 7); };
    EXPECT_EQ(stateOf(onA), stateOf(onB));

    std::ostringstream expected;
    for (const auto& id : added) {
        if (!deleted.count(id)) expected << "pickup " << id << "\n";
    }
    EXPECT_EQ(stateOf(onA).substr(0, expected.str().size()), expected.str()) << history;
    for (const auto& [id, title] : titles)
        EXPECT_NE(onA.find("tag " + id + "=" + title + "\n"), std::string::npos) << onA << history;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrostelSimulationTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
