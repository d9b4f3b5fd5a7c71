// The statistics of a year beside a bare SQLite scan of the same rows, in the same
// run, on one store file of realistic data: a year (2025, in Europe/Berlin, with
// both daylight-saving days) of about 100 pickups a day between waking and sleep,
// recording intervals with a few gaps, walks and a few focus sessions.
//
// StatisticsYear builds the run of days of the year (every day's events, pickup
// dates and sleep) from the store, reads every day's figures and the year's totals
// and averages. BareSqliteYear reads, day by day, the same rows with hand-written
// SQL and adds up their durations. Both run alternately in one loop (YearSideBySide);
// target: the statistics within 3x the bare scan, CPU and wall time.
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "SideBySide.hpp"

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDayFigures.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace {

using platform::Date;
using platform::DateInterval;

constexpr const char* kDevice = "BENCH-DEVICE";
constexpr int kDays = 365;

Date localDate(int year, int month, int day, int hour = 0, int minute = 0) {
    platform::Calendar::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return platform::Calendar::current().dateFrom(c).value();
}

Date yearStart() {
    return localDate(2025, 1, 1);
}

// One day of a user's records, drawn from a seeded source.
void addDay(platform::ObjectStore& store, Date day, std::mt19937& random) {
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    Date wake = day + uniform(6.3, 8.0) * 3600;
    Date sleep = day + uniform(22.8, 24.5) * 3600;

    // Pickups: about 100 between waking and sleep, mostly short, a few long.
    double span = sleep - wake;
    double meanGap = span / 100;
    Date cursor = wake;
    std::exponential_distribution<double> gap(1 / (meanGap * 0.6));
    std::lognormal_distribution<double> length(4.0, 1.0);  // median about 55 s
    while (cursor < sleep) {
        double use = std::min(length(random), 1800.0) + 2;
        dorvane::Pickup pickup(cursor, cursor + use);
        store.add(pickup);
        cursor = cursor + use + gap(random) + 10;
    }
    // Recording: the day in about a dozen intervals, some gaps of several minutes.
    Date recording = day;
    Date dayEnd = dorvane::startOfDay(dorvane::addingDay(day, 1));
    while (recording < dayEnd) {
        Date end = std::min(dayEnd, recording + uniform(3600, 10800));
        store.add(dorvane::Alive(recording, end));
        recording = end + (uniform(0, 1) < 0.3 ? uniform(120, 900) : uniform(1, 60));
    }
    // Walks and a few focus sessions.
    for (int walk = 0; walk < 6; ++walk) {
        Date start = wake + uniform(0, span - 1800);
        store.add(dorvane::Walk(start, start + uniform(300, 1500)));
    }
    int sessions = static_cast<int>(uniform(0, 3));
    for (int session = 0; session < sessions; ++session) {
        Date start = wake + uniform(3600, span - 7200);
        double goal = 1500;
        double progress = uniform(0, 1) < 0.2 ? uniform(300, 1400) : goal;
        store.add(dorvane::Focus(std::nullopt, start, start + progress, "WORK", goal, progress, std::nullopt,
                                 std::nullopt, std::nullopt));
    }
}

// The store of the year, made once per process.
struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / ("dorvane-statistics-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        platform::Container::setRoot(root);
        platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
        platform::Locale::setCurrent(platform::Locale("en_US"));
        platform::Clock::useVirtual(localDate(2026, 1, 10, 12));
        dorvane::Settings::setDeviceId(kDevice);
        dorvane::Database::configureStore();
        auto store = platform::ObjectStore::open();
        std::mt19937 random(2025);
        store->write([&] {
            for (int day = 0; day < kDays; ++day) addDay(*store, dorvane::addingDay(yearStart(), day), random);
        });
        file = dorvane::Database::fileURL();
    }
    ~Fixture() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    std::filesystem::path file;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

double statisticsOfTheYear() {
    dorvane::EventsOfDays::clearCaches();
    dorvane::EventsOfDays year(yearStart(), kDays);
    double figures = 0;
    for (const auto& item : year.eventsOfDays()) {
        const auto& day = static_cast<const dorvane::EventsOfDayFigures&>(*item);
        figures += day.screenTime().value_or(0) + static_cast<double>(day.pickupTimes().value_or(0)) +
                   day.checkingEvery().value_or(0) + day.longestPickup().value_or(0) + day.walkingLife().value_or(0) +
                   day.sleepTime().value_or(0) + (day.bestBreak() ? day.bestBreak()->duration() : 0) +
                   day.day().noDatas().size() + (day.firstPickupDate() ? 1 : 0) + (day.lastPickupDate() ? 1 : 0);
    }
    figures += year.screenTime().average + year.pickupTimes().average + year.averageCheckingEvery() +
               year.walkingLife().average + year.indoorLife().average + year.averageBestBreak() +
               year.averageContinuouslyUsage() + year.averageSleepTime() + year.averageFirstPickup().hour +
               year.averageLastPickup().hour + year.longestPickup().value_or(0);
    return figures;
}

// The bare per-day scan on its own read-only connection.
struct BareScan {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> queries;
    std::vector<DateInterval> days;
    bool prepared = true;

    explicit BareScan(const Fixture& made) {
        sqlite3_open_v2(made.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (const char* table : {"class_Alive", "class_Pickup", "class_Walk", "class_Focus"}) {
            std::string sql = std::string("SELECT \"start\", \"end\" FROM \"") + table +
                              "\" WHERE \"isDeleted\" = 0 AND \"deviceId\" IN (?) AND (\"start\" BETWEEN ? AND ? OR "
                              "\"end\" BETWEEN ? AND ?) ORDER BY \"start\"";
            sqlite3_stmt* query = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) prepared = false;
            queries.push_back(query);
        }
        for (int day = 0; day < kDays; ++day) {
            Date start = dorvane::addingDay(yearStart(), day);
            days.emplace_back(start, dorvane::startOfDay(dorvane::addingDay(start, 1)));
        }
    }
    ~BareScan() {
        for (sqlite3_stmt* query : queries) sqlite3_finalize(query);
        sqlite3_close(db);
    }
    double run() {
        double total = 0;
        for (const DateInterval& day : days) {
            for (sqlite3_stmt* query : queries) {
                sqlite3_bind_text(query, 1, kDevice, -1, SQLITE_STATIC);
                sqlite3_bind_double(query, 2, day.start().timeIntervalSinceReferenceDate());
                sqlite3_bind_double(query, 3, day.end().timeIntervalSinceReferenceDate());
                sqlite3_bind_double(query, 4, day.start().timeIntervalSinceReferenceDate());
                sqlite3_bind_double(query, 5, day.end().timeIntervalSinceReferenceDate());
                while (sqlite3_step(query) == SQLITE_ROW)
                    total += sqlite3_column_double(query, 1) - sqlite3_column_double(query, 0);
                sqlite3_reset(query);
            }
        }
        return total;
    }
};

void StatisticsYear(benchmark::State& state) {
    fixture();
    auto store = platform::ObjectStore::open();  // kept open, as the running app does
    for (auto _ : state) benchmark::DoNotOptimize(statisticsOfTheYear());
    state.SetItemsProcessed(state.iterations() * kDays);
}

void BareSqliteYear(benchmark::State& state) {
    BareScan scan(fixture());
    if (!scan.prepared) state.SkipWithError("prepare");
    for (auto _ : state) benchmark::DoNotOptimize(scan.run());
    state.SetItemsProcessed(state.iterations() * kDays);
}

void YearSideBySide(benchmark::State& state) {
    BareScan scan(fixture());
    if (!scan.prepared) state.SkipWithError("prepare");
    auto store = platform::ObjectStore::open();
    bench::sideBySide(
        state, [&] { benchmark::DoNotOptimize(scan.run()); },
        [&] { benchmark::DoNotOptimize(statisticsOfTheYear()); });
    state.SetItemsProcessed(state.iterations() * kDays);
}

}  // namespace

BENCHMARK(BareSqliteYear)->Unit(benchmark::kMillisecond);
BENCHMARK(StatisticsYear)->Unit(benchmark::kMillisecond);
BENCHMARK(YearSideBySide)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();
