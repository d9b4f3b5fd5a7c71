// Syncing 10,000 pickups from device A to device B through the local cloud,
// beside a baseline measured in the same run.
//
// SyncPickupsAToB: A's sync objects push every pickup of A's store (one modify
// request per 300 records after the cloud refuses the whole), B's private
// manager pulls the database and zone changes and writes every record into B's
// store through its sync objects.
//
// Baseline: the same requests' round trips on the local cloud, made directly
// (the same modify requests with the same records, one database fetch and one
// zone fetch), plus a bulk insert of the pickups into B's store in one
// transaction. Target: SyncPickupsAToB within 2x Baseline.
#include <atomic>
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>

#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/PrivateDatabaseManager.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "platform/cloudkit/LocalCloud.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace {

using platform::CKOperationKind;
using platform::LocalCloud;

constexpr int kPickups = 10000;
constexpr const char* kContainer = "iCloud.app.dorvane";

struct World {
    std::filesystem::path folder;
    platform::ObjectStoreConfiguration a, b;
    std::vector<dorvane::Pickup> pickups;

    World() {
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
        for (int i = 0; i < kPickups; ++i) {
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

void SyncPickupsAToB(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World world;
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
        state.ResumeTiming();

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

        state.PauseTiming();
        if (platform::ObjectStore::open(world.b)->objects("Pickup").count() != kPickups)
            throw std::runtime_error("B did not receive every pickup");
        std::size_t modify = 0;
        for (const auto& request : LocalCloud::shared().requests())
            modify += request.kind == CKOperationKind::modifyRecords;
        state.counters["requests"] = static_cast<double>(LocalCloud::shared().requests().size());
        state.counters["modifyRequests"] = static_cast<double>(modify);
        sender.reset();
        receiver.reset();
        state.ResumeTiming();
    }
}

// Runs one operation on the cloud and waits for it.
template <class Operation>
void roundTrip(const std::shared_ptr<Operation>& operation, std::atomic<bool>& done) {
    platform::CKContainer(kContainer).privateCloudDatabase().add(operation);
    waitFor([&] { return done.load(); });
}

void Baseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        makeZone();
        std::vector<platform::CKRecord> records;
        for (const auto& pickup : world.pickups) records.push_back(dorvane::CloudRecordConvertible::record(pickup));
        state.ResumeTiming();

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

        state.PauseTiming();
        if (fetched.size() != static_cast<std::size_t>(kPickups))
            throw std::runtime_error("the zone fetch lost records");
        state.ResumeTiming();
    }
}

BENCHMARK(SyncPickupsAToB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::markMainThread();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
