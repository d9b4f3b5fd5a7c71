// Syncing 10,000 pickups from device A to device B through the local cloud,
// beside a baseline measured in the same run, and what one local change costs.
//
// Sync: A's sync objects push every pickup of A's store (one modify request per
// 300 records after the cloud refuses the whole), B's private manager pulls the
// database and zone changes and writes every record into B's store through its
// sync objects. A second push of everything follows, with no change: it must
// send nothing.
//
// Baseline: the same requests' round trips on the local cloud, made directly
// (the same modify requests with the same records, one database fetch and one
// zone fetch), plus a bulk insert of the pickups into B's store in one
// transaction. Target: the sync within 2x the baseline, in real time and in
// CPU time (of the whole process: the cloud's and the worker's threads do the
// work). The two run in turns, round after round, so that a machine loaded by
// others weighs on both alike; the ratio of each round and their median are printed.
//
// One change: a store of 1,000 and one of 30,000 pickups, each observed by a
// registered sync object; the time from the commit that edits one pickup to the
// record reaching the sync object's pipe, a change of each store in turns.
// Target: at 30,000 within 2x of 1,000, in real and in CPU time.
//
// Arguments: --rounds=N (3), --changes=N (30).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/PrivateDatabaseManager.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/StoreWrites.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace {

using platform::CKOperationKind;
using platform::LocalCloud;

constexpr int kPickups = 10000;
constexpr const char* kContainer = "iCloud.app.dorvane";

struct Cost {
    double realMs = 0, cpuMs = 0;
};

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Measures the block's real and process CPU time.
class Meter {
public:
    void start() {
        real_ = std::chrono::steady_clock::now();
        cpu_ = processCpuMs();
    }
    Cost stop() const {
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - real_).count(),
                processCpuMs() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point real_;
    double cpu_ = 0;
};

struct World {
    std::filesystem::path folder;
    platform::ObjectStoreConfiguration a, b;
    std::vector<dorvane::Pickup> pickups;

    explicit World(int count) {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("dorvane-sync-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder / "cloud");
        platform::Container::setRoot(folder / "root");
        LocalCloud::setFolder(folder / "cloud");
        a.fileURL = folder / "a.sqlite";
        b.fileURL = folder / "b.sqlite";
        std::mt19937 random(7);
        auto start = platform::Date::fromUnix(1714550400);
        for (int i = 0; i < count; ++i) {
            dorvane::Pickup pickup(start, start.addingTimeInterval(20 + random() % 300));
            pickup.deviceId = "DEVICE-A";
            pickups.push_back(pickup);
            start = start.addingTimeInterval(400);
        }
        auto store = platform::ObjectStore::open(a);
        store->write([&] {
            for (const auto& pickup : pickups) store->add(pickup);
        });
        platform::ObjectStore::open(b);
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void waitFor(const std::function<bool()>& condition) {
    if (!platform::RunLoop::main().runUntil(condition, 600)) throw std::runtime_error("the sync did not end");
}

std::shared_ptr<dorvane::SyncObject> pickupsOf(const platform::ObjectStoreConfiguration& configuration) {
    auto store = platform::ObjectStore::open(configuration);
    return std::make_shared<dorvane::SyncObject>(configuration, store->schema("Pickup"), true);
}

void makeZone() {
    std::atomic<bool> done{false};
    auto zones = std::make_shared<platform::CKModifyRecordZonesOperation>(
        std::vector<platform::CKRecordZone>{{{"PickupsZone"}}}, std::vector<platform::CKRecordZoneID>{});
    zones->modifyRecordZonesCompletionBlock = [&](const auto&, const auto&, const auto&) { done = true; };
    platform::CKContainer(kContainer).privateCloudDatabase().add(zones);
    waitFor([&] { return done.load(); });
}

struct SyncOutcome {
    Cost cost;
    std::size_t modifyRequests = 0;
    std::size_t secondPushRecords = 0, secondPushRequests = 0;
};

SyncOutcome syncPickupsAToB() {
    World world(kPickups);
    makeZone();
    auto senderObject = pickupsOf(world.a);
    senderObject->setIsCustomZoneCreated(true);
    auto receiverObject = pickupsOf(world.b);
    auto sender = dorvane::SyncEngine::make({senderObject}, platform::CKDatabaseScope::private_,
                                            platform::CKContainer(kContainer), {});
    auto receiver = std::make_shared<dorvane::PrivateDatabaseManager>(
        std::vector<std::shared_ptr<dorvane::Syncable>>{receiverObject}, platform::CKContainer(kContainer));
    LocalCloud::shared().waitForCloudThread();
    platform::RunLoop::main().runUntilIdle();
    LocalCloud::shared().clearRequests();

    SyncOutcome outcome;
    Meter meter;
    meter.start();
    std::atomic<bool> pushed{false}, pulled{false};
    sender->pushAll([&](const auto& error) {
        if (error) throw std::runtime_error(error->description());
        pushed = true;
    });
    waitFor([&] { return pushed.load(); });
    receiver->fetchChangesInDatabase([&](const auto& error) {
        if (error) throw std::runtime_error(error->description());
        pulled = true;
    });
    waitFor([&] { return pulled.load(); });
    outcome.cost = meter.stop();

    if (platform::ObjectStore::open(world.b)->objects("Pickup").count() != kPickups)
        throw std::runtime_error("B did not receive every pickup");
    for (const auto& request : LocalCloud::shared().requests())
        outcome.modifyRequests += request.kind == CKOperationKind::modifyRecords;

    // A second push of everything, with no change on either side, by a sender in a
    // new process's place (a new sync object and engine on the same files).
    sender.reset();
    senderObject.reset();
    LocalCloud::shared().waitForCloudThread();
    platform::RunLoop::main().runUntilIdle();
    LocalCloud::shared().clearRequests();
    senderObject = pickupsOf(world.a);
    sender = dorvane::SyncEngine::make({senderObject}, platform::CKDatabaseScope::private_,
                                       platform::CKContainer(kContainer), {});
    std::atomic<bool> again{false};
    sender->pushAll([&](const auto&) { again = true; });
    waitFor([&] { return again.load(); });
    LocalCloud::shared().waitForCloudThread();
    platform::RunLoop::main().runUntilIdle();
    for (const auto& request : LocalCloud::shared().requests()) {
        if (request.kind != CKOperationKind::modifyRecords) continue;
        ++outcome.secondPushRequests;
        outcome.secondPushRecords += request.recordNames.size() + request.recordIDsToDelete;
    }
    sender.reset();
    receiver.reset();
    LocalCloud::shared().waitForCloudThread();
    platform::RunLoop::main().runUntilIdle();
    return outcome;
}

// Runs one operation on the cloud and waits for it.
template <class Operation>
void roundTrip(const std::shared_ptr<Operation>& operation, std::atomic<bool>& done) {
    platform::CKContainer(kContainer).privateCloudDatabase().add(operation);
    waitFor([&] { return done.load(); });
}

Cost baseline() {
    World world(kPickups);
    makeZone();
    std::vector<platform::CKRecord> records;
    for (const auto& pickup : world.pickups) records.push_back(dorvane::CloudRecordConvertible::record(pickup));

    Meter meter;
    meter.start();
    // The requests the sync makes: the whole request the cloud refuses as too
    // large, then the runs of 300 records; a database fetch; a zone fetch.
    std::vector<std::vector<platform::CKRecord>> requests{records};
    for (std::size_t start = 0; start < records.size(); start += dorvane::DatabaseManager::chunkSize) {
        auto end = std::min(records.size(), start + dorvane::DatabaseManager::chunkSize);
        requests.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(start),
                              records.begin() + static_cast<std::ptrdiff_t>(end));
    }
    for (const auto& request : requests) {
        std::atomic<bool> done{false};
        auto modify =
            std::make_shared<platform::CKModifyRecordsOperation>(request, std::vector<platform::CKRecordID>{});
        modify->savePolicy = platform::CKModifyRecordsOperation::SavePolicy::changedKeys;
        modify->modifyRecordsCompletionBlock = [&](const auto&, const auto&, const auto&) { done = true; };
        roundTrip(modify, done);
    }
    std::atomic<bool> databaseDone{false};
    auto database = std::make_shared<platform::CKFetchDatabaseChangesOperation>(std::nullopt);
    database->fetchDatabaseChangesCompletionBlock = [&](const auto&, bool, const auto&) { databaseDone = true; };
    roundTrip(database, databaseDone);
    std::atomic<bool> zoneDone{false};
    std::vector<platform::CKRecord> fetched;
    auto zone = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
        std::vector<platform::CKRecordZoneID>{{"PickupsZone"}},
        std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
    zone->recordChangedBlock = [&](const platform::CKRecord& record) { fetched.push_back(record); };
    zone->fetchRecordZoneChangesCompletionBlock = [&](const auto&) { zoneDone = true; };
    roundTrip(zone, zoneDone);
    // A bulk insert of the records on B.
    auto store = platform::ObjectStore::open(world.b);
    store->write([&] {
        for (const auto& pickup : world.pickups) store->add(pickup);
    });
    Cost cost = meter.stop();
    if (fetched.size() != static_cast<std::size_t>(kPickups)) throw std::runtime_error("the zone fetch lost records");
    return cost;
}

// A store of `count` pickups observed by a registered sync object whose pipe
// confirms at once what reaches it, so that the next change of a record is not
// held for an earlier request.
class ChangeRig {
public:
    explicit ChangeRig(int count) : world_(count), object_(pickupsOf(world_.a)) {
        auto* object = object_.get();
        object_->setPipeToEngine([this, object](std::vector<platform::CKRecord> records,
                                                std::vector<platform::CKRecordID> ids) {
            received_ += records.size() + ids.size();
            std::vector<platform::CKRecordID> saved;
            for (const auto& record : records) saved.push_back(record.recordID());
            object->uploadStarted(saved, ids);
            platform::DispatchQueue::main()->async(
                [object, saved, ids] { object->uploadEnded(saved, ids, std::nullopt); });
        });
        object_->registerLocalDatabase();
        store_ = platform::ObjectStore::open(world_.a);
    }
    ~ChangeRig() {
        object_->unregisterLocalDatabase();
        object_->setPipeToEngine({});
        platform::RunLoop::main().runUntilIdle();
    }

    // The time from the commit that edits one pickup to its record reaching the pipe.
    Cost change(int number) {
        auto& pickup = world_.pickups[random_() % world_.pickups.size()];
        auto stored = store_->object("Pickup", *pickup.id);
        std::size_t before = received_.load();
        Meter meter;
        meter.start();
        dorvane::StoreWrites::editPickup(*store_, *stored,
                                         stored->get<platform::Date>("start").addingTimeInterval(30 + number));
        waitFor([&] { return received_.load() > before; });
        Cost cost = meter.stop();
        platform::RunLoop::main().runUntilIdle();
        return cost;
    }

private:
    World world_;
    std::shared_ptr<dorvane::SyncObject> object_;
    std::shared_ptr<platform::ObjectStore> store_;
    std::atomic<std::size_t> received_{0};
    std::mt19937 random_{11};
};

// The median of each, real and CPU apart.
Cost medianCost(std::vector<Cost> costs) {
    std::sort(costs.begin(), costs.end(), [](const Cost& x, const Cost& y) { return x.realMs < y.realMs; });
    Cost median = costs[costs.size() / 2];
    std::sort(costs.begin(), costs.end(), [](const Cost& x, const Cost& y) { return x.cpuMs < y.cpuMs; });
    median.cpuMs = costs[costs.size() / 2].cpuMs;
    return median;
}

int argument(int argc, char** argv, const std::string& name, int fallback) {
    for (int index = 1; index < argc; ++index) {
        std::string text = argv[index];
        if (text.rfind("--" + name + "=", 0) == 0) return std::max(1, std::atoi(text.c_str() + name.size() + 3));
    }
    return fallback;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::markMainThread();
    const int rounds = argument(argc, argv, "rounds", 3);
    const int changes = argument(argc, argv, "changes", 30);
    bool ok = true;
    try {
        std::printf("10,000 pickups from A to B: sync against the direct round trips, in turns\n");
        std::vector<double> realRatios, cpuRatios;
        for (int round = 1; round <= rounds; ++round) {
            Cost base = baseline();
            SyncOutcome sync = syncPickupsAToB();
            double realRatio = sync.cost.realMs / base.realMs, cpuRatio = sync.cost.cpuMs / base.cpuMs;
            realRatios.push_back(realRatio);
            cpuRatios.push_back(cpuRatio);
            std::printf(
                "  round %d: baseline %.0f ms real %.0f ms cpu; sync %.0f ms real %.0f ms cpu (%zu modify requests); "
                "ratio %.2fx real %.2fx cpu; second push %zu records in %zu requests\n",
                round, base.realMs, base.cpuMs, sync.cost.realMs, sync.cost.cpuMs, sync.modifyRequests, realRatio,
                cpuRatio, sync.secondPushRecords, sync.secondPushRequests);
            if (sync.secondPushRecords != 0 || sync.secondPushRequests != 0) ok = false;
        }
        double realRatio = median(realRatios), cpuRatio = median(cpuRatios);
        std::printf("  median ratio: %.2fx real, %.2fx cpu (target: within 2x)\n", realRatio, cpuRatio);

        // Both stores open side by side (one root: the pending names of each are its own
        // record names), their changes in turns.
        std::vector<Cost> smallCosts, largeCosts;
        {
            ChangeRig small(1000);
            ChangeRig large(30000);
            for (int change = 0; change < changes; ++change) {
                smallCosts.push_back(small.change(change));
                largeCosts.push_back(large.change(change));
            }
        }
        Cost small = medianCost(smallCosts), large = medianCost(largeCosts);
        std::printf("One local change until it reaches the pipe, in turns (median of %d):\n", changes);
        std::printf(
            "  1,000 pickups: %.2f ms real %.2f ms cpu; 30,000 pickups: %.2f ms real %.2f ms cpu; "
            "ratio %.2fx real %.2fx cpu (target: within 2x)\n",
            small.realMs, small.cpuMs, large.realMs, large.cpuMs, large.realMs / small.realMs,
            large.cpuMs / std::max(small.cpuMs, 1e-3));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sync_bench: %s\n", error.what());
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "sync_bench: a push with no change sent records\n");
        return 1;
    }
    return 0;
}
