// The object store beside plain SQLite on the same table layout, in the same run:
// inserting 100,000 pickups in one transaction (layer target: at most 1.5x the raw
// prepared insert, CPU and wall time) and the month query of pickups by device list and interval
// (layer target: at most 1.5x the hand-written SQL). The query pairs run without
// and with indexes on start and end (argument 0 or 1).
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "SideBySide.hpp"

#include "platform/objectstore/ObjectStore.hpp"

namespace {

using platform::Date;
using platform::Object;
using platform::ObjectSchema;
using platform::ObjectStore;
using platform::Property;

constexpr int kPickups = 100000;
const Date kYearStart(757382400);  // 2025-01-01 00:00:00 UTC
const std::vector<std::string> kDevices = {"DEVICE-A", "DEVICE-B", "DEVICE-C"};

std::filesystem::path benchRoot() {
    static const std::filesystem::path root = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("dorvane-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return root;
}

std::shared_ptr<const ObjectSchema> pickupSchema(bool indexed) {
    auto date = [indexed](const char* name) {
        auto property = Property::date(name).optional();
        return indexed ? property.indexed() : property;
    };
    return std::make_shared<const ObjectSchema>(
        "Pickup", "id",
        std::vector<Property>{Property::string("id").optional(), Property::string("deviceId"), date("start"),
                              date("end"), Property::boolean("isIgnoredForSleepTime"), Property::boolean("isDeleted")});
}

platform::ObjectStoreConfiguration configuration(const std::filesystem::path& path, bool indexed) {
    platform::ObjectStoreConfiguration configuration;
    configuration.fileURL = path;
    configuration.schemaVersion = 1;
    configuration.objectClasses = {pickupSchema(indexed)};
    return configuration;
}

// The same rows for every benchmark: a year of pickups, three devices in turn.
struct Row {
    std::string id;
    std::string deviceId;
    double start;
    double end;
    bool isDeleted;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::vector<Row> made;
        std::mt19937 random(7);
        double step = 365.0 * 86400 / kPickups;
        for (int index = 0; index < kPickups; ++index) {
            double start = kYearStart.timeIntervalSinceReferenceDate() + index * step;
            made.push_back(Row{"PICKUP-" + std::to_string(1000000 + index), kDevices[index % 3], start,
                               start + 10 + static_cast<double>(random() % 600), random() % 50 == 0});
        }
        return made;
    }();
    return all;
}

void removeStore(const std::filesystem::path& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

// The table the layer makes, by hand.
sqlite3* openRaw(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS class_Pickup (_seq INTEGER PRIMARY KEY, id TEXT UNIQUE, deviceId TEXT, "
                 "start REAL, \"end\" REAL, isIgnoredForSleepTime INTEGER, isDeleted INTEGER);",
                 nullptr, nullptr, nullptr);
    return db;
}

// Inserting -------------------------------------------------------------------

// The raw prepared inserts and the layer's, alternately in one loop, each into a
// fresh file opened beforehand and closed afterwards outside the timing.
void Insert100k(benchmark::State& state) {
    auto rawPath = benchRoot() / "raw-insert.sqlite";
    auto layerPath = benchRoot() / "layer-insert.sqlite";
    const auto& data = rows();
    sqlite3* db = nullptr;
    std::shared_ptr<ObjectStore> store;
    std::shared_ptr<const ObjectSchema> schema;
    auto prepare = [&] {
        if (db) sqlite3_close(db);
        store.reset();
        removeStore(rawPath);
        removeStore(layerPath);
        db = openRaw(rawPath);
        store = ObjectStore::open(configuration(layerPath, false));
        schema = store->schema("Pickup");
    };
    auto raw = [&] {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO class_Pickup (id, deviceId, start, \"end\", isIgnoredForSleepTime, isDeleted) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Row& row : data) {
            sqlite3_bind_text(insert, 1, row.id.data(), static_cast<int>(row.id.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, row.deviceId.data(), static_cast<int>(row.deviceId.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, row.start);
            sqlite3_bind_double(insert, 4, row.end);
            sqlite3_bind_int64(insert, 5, 0);
            sqlite3_bind_int64(insert, 6, row.isDeleted);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
    };
    auto layer = [&] {
        store->write([&] {
            for (const Row& row : data) {
                Object pickup(schema);
                pickup.setValue("id", row.id);
                pickup.setValue("deviceId", row.deviceId);
                pickup.setValue("start", Date(row.start));
                pickup.setValue("end", Date(row.end));
                pickup.setValue("isIgnoredForSleepTime", false);
                pickup.setValue("isDeleted", row.isDeleted);
                store->add(pickup);
            }
        });
    };
    bench::sideBySide(state, raw, layer, 1, prepare);
    if (db) sqlite3_close(db);
    store.reset();
    state.SetItemsProcessed(state.iterations() * kPickups);
}

// The month query -------------------------------------------------------------

const std::vector<std::string> kQueriedDevices = {"DEVICE-A", "DEVICE-C"};
const Date kMonthStart = kYearStart + 150 * 86400.0;
const Date kMonthEnd = kMonthStart + 31 * 86400.0 - 1;

// One filled file per index choice, written through the layer.
std::filesystem::path monthFile(bool indexed) {
    static std::map<bool, std::filesystem::path> files;
    auto& path = files[indexed];
    if (path.empty()) {
        path = benchRoot() / (indexed ? "month-indexed.sqlite" : "month.sqlite");
        auto store = ObjectStore::open(configuration(path, indexed));
        auto schema = store->schema("Pickup");
        store->write([&] {
            for (const Row& row : rows()) {
                Object pickup(schema);
                pickup.setValue("id", row.id);
                pickup.setValue("deviceId", row.deviceId);
                pickup.setValue("start", Date(row.start));
                pickup.setValue("end", Date(row.end));
                pickup.setValue("isDeleted", row.isDeleted);
                store->add(pickup);
            }
        });
    }
    return path;
}

struct RawPickup {
    std::int64_t row;
    std::string id;
    std::string deviceId;
    double start;
    double end;
    bool isIgnoredForSleepTime;
    bool isDeleted;
};

std::string text(sqlite3_stmt* statement, int column) {
    auto value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(value ? value : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

sqlite3_stmt* prepareRawMonthQuery(sqlite3* db, const char* columns) {
    std::string sql = std::string("SELECT ") + columns +
                      " FROM class_Pickup WHERE isDeleted != 1 AND deviceId IN (?, ?) "
                      "AND (start BETWEEN ? AND ? OR \"end\" BETWEEN ? AND ?) ORDER BY start, _seq";
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr);
    return query;
}

void bindMonth(sqlite3_stmt* query) {
    for (int index = 0; index < 2; ++index) {
        const auto& device = kQueriedDevices[index];
        sqlite3_bind_text(query, index + 1, device.data(), static_cast<int>(device.size()), SQLITE_STATIC);
    }
    for (int pair = 0; pair < 2; ++pair) {
        sqlite3_bind_double(query, 3 + 2 * pair, kMonthStart.timeIntervalSinceReferenceDate());
        sqlite3_bind_double(query, 4 + 2 * pair, kMonthEnd.timeIntervalSinceReferenceDate());
    }
}

platform::Results layerMonthQuery(ObjectStore& store) {
    return store.objects("Pickup")
        .filter("isDeleted != true && deviceId in %@", kQueriedDevices)
        .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", kMonthStart, kMonthEnd, kMonthStart, kMonthEnd)
        .sorted("start");
}

void RawMonthQuery(benchmark::State& state) {
    sqlite3* db = openRaw(monthFile(state.range(0) != 0));
    sqlite3_stmt* query =
        prepareRawMonthQuery(db, "_seq, id, deviceId, start, \"end\", isIgnoredForSleepTime, isDeleted");
    std::size_t found = 0;
    for (auto _ : state) {
        bindMonth(query);
        std::vector<RawPickup> pickups;
        while (sqlite3_step(query) == SQLITE_ROW) {
            pickups.push_back(RawPickup{sqlite3_column_int64(query, 0), text(query, 1), text(query, 2),
                                        sqlite3_column_double(query, 3), sqlite3_column_double(query, 4),
                                        sqlite3_column_int64(query, 5) != 0, sqlite3_column_int64(query, 6) != 0});
        }
        sqlite3_reset(query);
        found = pickups.size();
        benchmark::DoNotOptimize(pickups);
    }
    state.counters["pickups"] = static_cast<double>(found);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void LayerMonthQuery(benchmark::State& state) {
    auto store = ObjectStore::open(configuration(monthFile(state.range(0) != 0), state.range(0) != 0));
    std::size_t found = 0;
    for (auto _ : state) {
        auto pickups = layerMonthQuery(*store).objects();
        found = pickups.size();
        benchmark::DoNotOptimize(pickups);
    }
    state.counters["pickups"] = static_cast<double>(found);
}

// The same query when only the ids are read, as the store's list queries do.
void RawMonthQueryIds(benchmark::State& state) {
    sqlite3* db = openRaw(monthFile(state.range(0) != 0));
    sqlite3_stmt* query = prepareRawMonthQuery(db, "id");
    for (auto _ : state) {
        bindMonth(query);
        std::vector<std::string> ids;
        while (sqlite3_step(query) == SQLITE_ROW) ids.push_back(text(query, 0));
        sqlite3_reset(query);
        benchmark::DoNotOptimize(ids);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void LayerMonthQueryIds(benchmark::State& state) {
    auto store = ObjectStore::open(configuration(monthFile(state.range(0) != 0), state.range(0) != 0));
    for (auto _ : state) {
        auto ids = layerMonthQuery(*store).values("id");
        benchmark::DoNotOptimize(ids);
    }
}

}  // namespace

BENCHMARK(Insert100k)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(RawMonthQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerMonthQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawMonthQueryIds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerMonthQueryIds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchRoot(), ignored);
    return 0;
}
