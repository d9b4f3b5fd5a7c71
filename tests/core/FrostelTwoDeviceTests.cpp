// Two devices (two processes, each with its own container root and device id)
// on one local cloud, through the store's start-up and the cloud service.
#include <gtest/gtest.h>

#include <sstream>

#include "ChildProcess.hpp"
#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "platform/foundation/Container.hpp"

using namespace dorvane;
using platform::CKOperationKind;
using platform::LocalCloud;

namespace {

struct Device {
    std::filesystem::path root;
    std::string id;
};

// What the commits so far caused has reached the cloud and come back to the main loop,
// however many hops that takes.
void settle() {
    EXPECT_TRUE(frosteltest::quiesce()) << "the sync did not come to rest";
}

std::string liveRecords() {
    auto store = platform::ObjectStore::open(Database::storeConfiguration());
    std::ostringstream out;
    out << "pickups:";
    for (const auto& pickup : store->objects<Pickup>().filter("isDeleted != true").records<Pickup>())
        out << " " << *pickup.id << "@" << pickup.deviceId;
    out << "\ntags:";
    for (const auto& tag : store->objects<Tag>().filter("isDeleted != true").records<Tag>())
        out << " " << *tag.id << "=" << tag.title.value_or("");
    out << "\n";
    return out.str();
}

// The record names this process's successful modify requests saved.
std::vector<std::string> savedNames() {
    std::vector<std::string> names;
    for (const auto& request : LocalCloud::shared().requests()) {
        if (request.kind == CKOperationKind::modifyRecords && !request.error)
            names.insert(names.end(), request.recordNames.begin(), request.recordNames.end());
    }
    return names;
}

std::size_t requestsOf(CKOperationKind kind) {
    std::size_t count = 0;
    for (const auto& request : LocalCloud::shared().requests()) count += request.kind == kind;
    return count;
}

class FrostelTwoDeviceTest : public frosteltest::FrostelTest {
protected:
    void SetUp() override {
        FrostelTest::SetUp();
        a = {root() / "deviceA", "DEVICE-A"};
        b = {root() / "deviceB", "DEVICE-B"};
    }

    // Adds a five-minute pickup on the device and returns its id ("" if none came back).
    std::string addPickupOn(const Device& device) {
        std::string added = launch(device, [] {
            auto id = Database::addPickup(platform::Date::now().addingTimeInterval(-300), platform::Date::now());
            settle();
            return "id: " + id + "\n";
        });
        auto at = added.find("id: ");
        return at == std::string::npos ? std::string() : added.substr(at + 4, added.find('\n', at) - at - 4);
    }

    // One launch of the app on the device, in a process of its own: the store's
    // start-up (which starts the cloud service), its first pull, then the action.
    std::string launch(const Device& device, const std::function<std::string()>& action = {},
                       const std::function<void()>& beforeStart = {}) {
        return testsupport::inChildProcess([&] { return launchBody(device, action, beforeStart); });
    }
    // The launch itself, in the calling process.
    static std::string launchBody(const Device& device, const std::function<std::string()>& action,
                                  const std::function<void()>& beforeStart) {
        {
            std::filesystem::create_directories(device.root);
            platform::Container::setRoot(device.root);
            Settings::setDeviceId(device.id);
            auto captured = captureLog();
            if (beforeStart) beforeStart();
            Database::start();
            auto& loop = platform::RunLoop::main();
            bool synced = loop.runUntil(
                [] {
                    auto kind = CloudService::syncState().kind;
                    return kind == CloudService::SyncState::Kind::success ||
                           kind == CloudService::SyncState::Kind::failed;
                },
                60);
            if (!synced) return "the first pull did not end";
            settle();
            std::string out = action ? action() : std::string();
            settle();
            for (const auto& message : captured->messages()) {
                if (message.rfind("☁️ Sync State Changed", 0) == 0) {
                    out += "state: " + message + "\n";
                } else if (message.rfind("☁️", 0) == 0) {
                    out += "log: " + message + "\n";
                }
            }
            return out;
        }
    }

    // A launch of the device in a process of its own that stops once its first pull
    // ended, lets `meanwhile` run here, and then runs `then` without pulling again.
    static std::string launchAround(const Device& device, const std::function<void()>& meanwhile,
                                    const std::function<std::string()>& then) {
        int pulled[2], goOn[2], report[2];
        if (pipe(pulled) != 0 || pipe(goOn) != 0 || pipe(report) != 0) return "no pipes";
        pid_t child = fork();
        if (child == -1) return "no fork";
        if (child == 0) {
            close(pulled[0]);
            close(goOn[1]);
            close(report[0]);
            std::string out = launchBody(device,
                                         [&] {
                                             char byte = 'p';
                                             if (write(pulled[1], &byte, 1) != 1) return std::string("cannot signal");
                                             if (read(goOn[0], &byte, 1) != 1) return std::string("no signal to go on");
                                             return then();
                                         },
                                         {});
            _exit(testsupport::writeAll(report[1], out) ? 0 : 2);
        }
        close(pulled[1]);
        close(goOn[0]);
        close(report[1]);
        char byte = 0;
        bool started = read(pulled[0], &byte, 1) == 1;
        if (started) meanwhile();
        if (write(goOn[1], &byte, 1) != 1) started = false;
        close(goOn[1]);
        std::string out = testsupport::readAll(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        close(pulled[0]);
        close(report[0]);
        if (!started) out += "the launch did not get to its pull\n";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "the launch failed\n";
        return out;
    }

    Device a, b;
};

TEST_F(FrostelTwoDeviceTest, TheFirstStartMakesEveryZoneAndTheSubscriptionOnce) {
    std::string first = launch(a, [] {
        std::vector<platform::CKRecordZoneID> zones;
        for (const char* name : {"DevicesZone", "TagsZone", "FocussZone", "PickupsZone", "WalksZone"})
            zones.push_back({name});
        auto fetch = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
            zones, std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
        std::mutex mutex;
        std::string found;
        std::atomic<bool> done{false};
        fetch->recordZoneFetchCompletionBlock = [&](const auto& zone, const auto&, const auto&, bool,
                                                    const auto& error) {
            std::lock_guard lock(mutex);
            found += zone.zoneName + (error ? "(" + error->description() + ") " : " ");
        };
        fetch->fetchRecordZoneChangesCompletionBlock = [&](const auto&) { done = true; };
        platform::CKContainer(CloudService::containerIdentifier()).privateCloudDatabase().add(fetch);
        platform::RunLoop::main().runUntil([&] { return done.load(); }, 60);
        std::lock_guard lock(mutex);
        return "zones: " + found +
               "\nsubscriptions: " + std::to_string(requestsOf(CKOperationKind::modifySubscriptions)) + "\n";
    });
    EXPECT_NE(first.find("zones: DevicesZone TagsZone FocussZone PickupsZone WalksZone \n"), std::string::npos)
        << first;
    EXPECT_NE(first.find("subscriptions: 1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("state: ☁️ Sync State Changed from idle to syncing\n"
                         "state: ☁️ Sync State Changed from syncing to success(date: "),
              std::string::npos)
        << first;

    std::string second = launch(
        a, [] { return "subscriptions: " + std::to_string(requestsOf(CKOperationKind::modifySubscriptions)) + "\n"; });
    EXPECT_NE(second.find("subscriptions: 0\n"), std::string::npos) << second;
}

TEST_F(FrostelTwoDeviceTest, APickupItsDeletionAndATagsRenameTravelFromAToB) {
    std::string pickupId;
    pickupId = addPickupOn(a);
    ASSERT_FALSE(pickupId.empty());

    std::string onB = launch(b, [&] {
        std::string out = liveRecords();
        for (const auto& name : savedNames()) {
            if (name == pickupId) out += "sent back\n";
        }
        return out;
    });
    EXPECT_NE(onB.find(pickupId + "@DEVICE-A"), std::string::npos) << onB;
    EXPECT_EQ(onB.find("sent back"), std::string::npos) << onB;
    EXPECT_NE(onB.find("working=Work"), std::string::npos) << onB;

    launch(a, [&] {
        Database::deletePickup(pickupId);
        Database::editTag("working", std::string("Deep work"), std::nullopt, std::nullopt, std::nullopt, {}, {},
                          std::nullopt, std::nullopt);
        settle();
        return std::string();
    });
    std::string later = launch(b, liveRecords);
    EXPECT_EQ(later.find(pickupId), std::string::npos) << later;
    EXPECT_NE(later.find("working=Deep work"), std::string::npos) << later;
}

// A device's first start pushes everything it has, its untouched default tags too:
// what the other device already renamed stays renamed.
TEST_F(FrostelTwoDeviceTest, ARenameMadeElsewhereSurvivesADevicesFirstStart) {
    launch(a, [] {
        Database::editTag("studying", std::string("Thesis"), std::nullopt, std::nullopt, std::nullopt, {}, {},
                          std::nullopt, std::nullopt);
        settle();
        return std::string();
    });
    std::string onB = launch(b, liveRecords);
    EXPECT_NE(onB.find("studying=Thesis"), std::string::npos) << onB;
    std::string onA = launch(a, liveRecords);
    EXPECT_NE(onA.find("studying=Thesis"), std::string::npos) << onA;
}

// What this process's successful modify requests carried: records saved and ids deleted.
std::size_t sentItems() {
    LocalCloud::shared().waitForCloudThread();
    std::size_t count = 0;
    for (const auto& request : LocalCloud::shared().requests()) {
        if (request.kind == CKOperationKind::modifyRecords && !request.error)
            count += request.recordNames.size() + request.recordIDsToDelete;
    }
    return count;
}

// A sync run (a pull, then the push of everything), until it ended.
std::string syncRun() {
    std::optional<bool> result;
    CloudService::sync([&](bool success) { result = success; });
    platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 60);
    settle();
    return std::string("synced: ") + (result && *result ? "yes" : "no") + "\n";
}

// Once both devices hold everything, a launch with no local change sends no record,
// however often: the push of everything leaves out what the cloud confirmed, also
// in an earlier process (the local cloud's request log of each launch shows it).
TEST_F(FrostelTwoDeviceTest, LaunchesWithNoChangeSendNoRecord) {
    launch(a);
    launch(b);
    launch(a);
    for (const Device* device : {&b, &a, &b}) {
        std::string out = launch(*device, [] {
            std::string synced = syncRun();
            return synced + "sent: " + std::to_string(sentItems()) + "\n";
        });
        EXPECT_NE(out.find("synced: yes\nsent: 0\n"), std::string::npos) << device->id << "\n" << out;
    }
}

// B renames a tag after A's launch pulled and before A pushes everything: A's
// unchanged copy does not go over B's rename, and both devices end with it.
TEST_F(FrostelTwoDeviceTest, AnEditMadeElsewhereBetweenAPullAndAPushSurvivesOnBothDevices) {
    launch(a);
    launch(b);
    launch(a);
    std::string onB;
    std::string onA = launchAround(
        a,
        [&] {
            // A has pulled; B's launch runs now.
            onB = launch(b, [] {
                Database::editTag("studying", std::string("Thesis"), std::nullopt, std::nullopt, std::nullopt, {}, {},
                                  std::nullopt, std::nullopt);
                settle();
                return liveRecords();
            });
        },
        [] {
            LocalCloud::shared().clearRequests();
            std::optional<bool> pushed;
            CloudService::pushAll([&](bool success) { pushed = success; });
            platform::RunLoop::main().runUntil([&] { return pushed.has_value(); }, 60);
            settle();
            std::string sent = "sent by the push: " + std::to_string(sentItems()) + "\n";
            std::optional<bool> pulledAgain;
            CloudService::pullAll([&](bool success) { pulledAgain = success; });
            platform::RunLoop::main().runUntil([&] { return pulledAgain.has_value(); }, 60);
            settle();
            return sent + liveRecords();
        });
    EXPECT_NE(onB.find("studying=Thesis"), std::string::npos) << onB;
    EXPECT_EQ(onA.find("the launch"), std::string::npos) << onA;
    EXPECT_NE(onA.find("sent by the push: 0\n"), std::string::npos) << onA;
    EXPECT_NE(onA.find("studying=Thesis"), std::string::npos) << "A's copy went over B's rename\n" << onA;
    std::string later = launch(b, liveRecords);
    EXPECT_NE(later.find("studying=Thesis"), std::string::npos) << later;
}

// A renames a tag offline and the process is killed before the cloud took it; B's
// older rename is in the cloud. A's next start keeps its rename through the first
// pull and sends it; both devices end with A's rename.
TEST_F(FrostelTwoDeviceTest, AChangePendingWhenTheProcessWasKilledGoesAtTheNextStart) {
    launch(a);
    launch(b);
    launch(b, [] {
        Database::editTag("studying", std::string("B's rename"), std::nullopt, std::nullopt, std::nullopt, {}, {},
                          std::nullopt, std::nullopt);
        settle();
        return std::string();
    });
    launch(
        a,
        [] {
            Database::editTag("studying", std::string("A's rename"), std::nullopt, std::nullopt, std::nullopt, {}, {},
                              std::nullopt, std::nullopt);
            settle();
            // Killed: no termination notice, nothing more runs.
            _exit(sentItems() == 0 ? 0 : 3);
            return std::string();
        },
        [] {
            LocalCloud::shared().injectFault(
                {platform::CKErrorCode::networkUnavailable, 1.0, std::nullopt, 0, std::nullopt});
        });
    std::string onA = launch(a, [] { return "sent: " + std::to_string(sentItems()) + "\n" + liveRecords(); });
    EXPECT_NE(onA.find("studying=A's rename"), std::string::npos) << onA;
    EXPECT_EQ(onA.find("sent: 0\n"), std::string::npos) << onA;
    std::string onB = launch(b, liveRecords);
    EXPECT_NE(onB.find("studying=A's rename"), std::string::npos) << onB;
}

// The names of the pickups the cloud holds, read in the launched process.
std::string cloudPickups() {
    auto fetch = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
        std::vector<platform::CKRecordZoneID>{{"PickupsZone"}},
        std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
    std::mutex mutex;
    std::string names;
    std::atomic<bool> done{false};
    fetch->recordChangedBlock = [&](const platform::CKRecord& record) {
        std::lock_guard lock(mutex);
        names += " " + record.recordID().recordName;
    };
    fetch->fetchRecordZoneChangesCompletionBlock = [&](const auto&) { done = true; };
    platform::CKContainer(CloudService::containerIdentifier()).privateCloudDatabase().add(fetch);
    platform::RunLoop::main().runUntil([&] { return done.load(); }, 60);
    std::lock_guard lock(mutex);
    return "cloud pickups:" + names + "\n";
}

// A deletes a pickup that B changed before it saw the deletion (B's change could
// not reach the cloud before its process ended). B's next start takes the
// deletion: the pickup is gone on both devices and in the cloud.
TEST_F(FrostelTwoDeviceTest, ADeletionWinsOverAChangeMadeBeforeItWasSeen) {
    const std::string id = addPickupOn(a);
    ASSERT_FALSE(id.empty());
    ASSERT_NE(launch(b, liveRecords).find(id), std::string::npos);

    std::string changed = launch(b, [&] {
        LocalCloud::shared().injectFault(
            {platform::CKErrorCode::quotaExceeded, 1.0, std::nullopt, 30, CKOperationKind::modifyRecords});
        Database::editPickup(id, platform::Date::now().addingTimeInterval(60));
        settle();
        auto syncObjects = CloudService::readyEngine()->databaseManager()->syncObjects();
        for (const auto& object : syncObjects) {
            auto syncObject = std::dynamic_pointer_cast<SyncObject>(object);
            if (syncObject && syncObject->pendingRecordNames().count(id)) return std::string("pending\n");
        }
        return std::string("sent\n");
    });
    ASSERT_NE(changed.find("pending\n"), std::string::npos) << changed;
    launch(a, [&] {
        Database::deletePickup(id);
        settle();
        return std::string();
    });

    std::string onB = launch(b, [] { return liveRecords() + cloudPickups(); });
    EXPECT_EQ(onB.find(id), std::string::npos) << onB;
    std::string onA = launch(a, [] { return liveRecords() + cloudPickups(); });
    EXPECT_EQ(onA.find(id), std::string::npos) << onA;
}

std::string valueAfter(const std::string& text, const std::string& label) {
    auto at = text.find(label);
    if (at == std::string::npos) return {};
    at += label.size();
    return text.substr(at, text.find('\n', at) - at);
}

// B fetched a pickup; while B runs, A deletes it; B then changes it and pushes
// before it pulled again. The deletion wins, in every round: the cloud refuses B's
// save, B drops the pickup, and it stays gone on both devices and in the cloud. A
// pickup B adds meanwhile under a fresh name still reaches the cloud and A, and a
// tag both devices rename ends with the later rename on both (the last writer wins).
TEST_F(FrostelTwoDeviceTest, ADeletionWinsOverAChangePushedBeforeTheDeletionWasPulled) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string id = addPickupOn(a);
        ASSERT_FALSE(id.empty());
        const std::string renamedByA = "A's rename " + std::to_string(round);
        const std::string renamedByB = "B's rename " + std::to_string(round);
        std::string onB = launchAround(
            b,
            [&] {
                launch(a, [&] {
                    Database::deletePickup(id);
                    Database::editTag("studying", renamedByA, std::nullopt, std::nullopt, std::nullopt, {}, {},
                                      std::nullopt, std::nullopt);
                    settle();
                    return std::string();
                });
            },
            [&] {
                std::string out = liveRecords().find(id) != std::string::npos ? "held\n" : "not held\n";
                Database::editPickup(id, platform::Date::now().addingTimeInterval(60));
                std::string fresh =
                    Database::addPickup(platform::Date::now().addingTimeInterval(-120), platform::Date::now());
                Database::editTag("studying", renamedByB, std::nullopt, std::nullopt, std::nullopt, {}, {},
                                  std::nullopt, std::nullopt);
                settle();
                return out + "fresh: " + fresh + "\n" + liveRecords() + cloudPickups();
            });
        ASSERT_NE(onB.find("held\n"), std::string::npos) << onB;
        ASSERT_EQ(onB.find("not held\n"), std::string::npos) << "B did not hold the pickup\n" << onB;
        const std::string fresh = valueAfter(onB, "fresh: ");
        ASSERT_FALSE(fresh.empty()) << onB;
        EXPECT_EQ(valueAfter(onB, "pickups:").find(id), std::string::npos) << "B kept the pickup\n" << onB;
        EXPECT_EQ(valueAfter(onB, "cloud pickups:").find(id), std::string::npos)
            << "B's change brought the pickup back to the cloud\n"
            << onB;
        EXPECT_NE(valueAfter(onB, "cloud pickups:").find(fresh), std::string::npos) << onB;

        std::string onA = launch(a, [] { return liveRecords() + cloudPickups(); });
        EXPECT_EQ(onA.find(id), std::string::npos) << onA;
        EXPECT_NE(valueAfter(onA, "pickups:").find(fresh + "@DEVICE-B"), std::string::npos) << onA;
        EXPECT_NE(onA.find("studying=" + renamedByB), std::string::npos) << onA;
        std::string later = launch(b, [] { return liveRecords() + cloudPickups(); });
        EXPECT_EQ(later.find(id), std::string::npos) << later;
        EXPECT_NE(later.find("studying=" + renamedByB), std::string::npos) << later;
    }
}

}  // namespace
