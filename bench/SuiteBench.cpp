// Reading and writing a widget record through the typed keys, beside a plain
// SQLite point read and write of the same bytes in a file set up the same way.
#include <sqlite3.h>

#include <time.h>

#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>

#include "platform/foundation/Container.hpp"
#include "shared/AppGroupKeys.hpp"

namespace {

std::filesystem::path benchRoot() {
    static const std::filesystem::path root = [] {
        auto path = std::filesystem::temp_directory_path() / ("dorvane-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        platform::Container::setRoot(path);
        return path;
    }();
    return root;
}

dorvane::ScreenTimeToday sampleDay() {
    using platform::Date;
    using platform::DateInterval;
    Date start(755136000);
    return dorvane::ScreenTimeToday(start, 14523.5, 87, 1804.25, 612.0, 2310.0, start + 25300, start + 84100, 26500.0,
                                    DateInterval(start + 30000, start + 36500),
                                    DateInterval(start + 50000, start + 51804.25));
}

// A plain key → blob table with the suite's pragmas and prepared statements.
struct RawTable {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;

    RawTable() {
        auto path = benchRoot() / "raw.sqlite";
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE IF NOT EXISTS t(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT type, value FROM t WHERE key = ?1", -1, &select, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO t(key, type, value) VALUES(?1, 6, ?2) ON CONFLICT(key) DO UPDATE SET "
                           "type = excluded.type, value = excluded.value",
                           -1, &upsert, nullptr);
    }
    ~RawTable() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    void write(const std::string& key, const platform::Data& bytes) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(upsert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
    platform::Data read(const std::string& key) {
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        platform::Data bytes;
        if (sqlite3_step(select) == SQLITE_ROW) {
            auto data = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 1));
            bytes.assign(data, data + sqlite3_column_bytes(select, 1));
        }
        sqlite3_reset(select);
        return bytes;
    }
};

const std::string kKey = "WidgetDatabase.ScreenTimeToday";

void TypedKeyWrite(benchmark::State& state) {
    benchRoot();
    const auto& key = dorvane::AppGroupKeys::screenTimeToday();
    auto day = sampleDay();
    for (auto _ : state) key.set(day);
}

void TypedKeyRead(benchmark::State& state) {
    benchRoot();
    const auto& key = dorvane::AppGroupKeys::screenTimeToday();
    key.set(sampleDay());
    for (auto _ : state) benchmark::DoNotOptimize(key.get());
}

void RawSqliteWrite(benchmark::State& state) {
    RawTable table;
    auto bytes = platform::dataFromString(platform::encodeToJSONString(sampleDay()));
    for (auto _ : state) table.write(kKey, bytes);
}

void RawSqliteRead(benchmark::State& state) {
    RawTable table;
    table.write(kKey, platform::dataFromString(platform::encodeToJSONString(sampleDay())));
    for (auto _ : state) benchmark::DoNotOptimize(table.read(kKey));
}

// The typed key against the raw table in one loop, in alternating batches, so the
// load of a busy machine falls on both sides alike. Reports each side's time per
// operation and the ratio typed / raw, from the thread's CPU time and from wall time.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double wallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Raw, class Typed>
void compare(benchmark::State& state, Raw raw, Typed typed) {
    constexpr int kBatch = 32;
    double rawCpu = 0, typedCpu = 0, rawWall = 0, typedWall = 0;
    for (auto _ : state) {
        double cpu0 = threadSeconds(), wall0 = wallSeconds();
        for (int i = 0; i < kBatch; ++i) raw();
        double cpu1 = threadSeconds(), wall1 = wallSeconds();
        for (int i = 0; i < kBatch; ++i) typed();
        double cpu2 = threadSeconds(), wall2 = wallSeconds();
        rawCpu += cpu1 - cpu0;
        typedCpu += cpu2 - cpu1;
        rawWall += wall1 - wall0;
        typedWall += wall2 - wall1;
    }
    double operations = static_cast<double>(state.iterations()) * kBatch;
    state.counters["raw_cpu_ns"] = rawCpu / operations * 1e9;
    state.counters["typed_cpu_ns"] = typedCpu / operations * 1e9;
    state.counters["ratio_cpu"] = typedCpu / rawCpu;
    state.counters["ratio_wall"] = typedWall / rawWall;
}

void ReadRatio(benchmark::State& state) {
    benchRoot();
    RawTable table;
    table.write(kKey, platform::dataFromString(platform::encodeToJSONString(sampleDay())));
    const auto& key = dorvane::AppGroupKeys::screenTimeToday();
    key.set(sampleDay());
    compare(
        state, [&] { benchmark::DoNotOptimize(table.read(kKey)); }, [&] { benchmark::DoNotOptimize(key.get()); });
}

void WriteRatio(benchmark::State& state) {
    benchRoot();
    RawTable table;
    const auto& key = dorvane::AppGroupKeys::screenTimeToday();
    auto day = sampleDay();
    auto bytes = platform::dataFromString(platform::encodeToJSONString(day));
    compare(
        state, [&] { table.write(kKey, bytes); }, [&] { key.set(day); });
}

}  // namespace

BENCHMARK(RawSqliteRead);
BENCHMARK(TypedKeyRead);
BENCHMARK(RawSqliteWrite);
BENCHMARK(TypedKeyWrite);
BENCHMARK(ReadRatio)->MinTime(2.0);
BENCHMARK(WriteRatio)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchRoot(), ignored);
    return 0;
}
