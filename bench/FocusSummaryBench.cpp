// Building the focus summary's year entry from a year of daily records over twenty
// tags (read from the suite, merged, sorted, shares, icons) beside the fair
// baseline: the same stored bytes read raw from SQLite, then one plain pass that
// sums the in-memory records by tag id. Merging the same records already in memory,
// and the twenty tag icons alone, beside that plain pass alone. Each entry is a
// fresh read of the suite: nothing is kept between entries.
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "SideBySide.hpp"

#include "platform/foundation/Container.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/focus/FocusSummaryWidgetEntry.hpp"

namespace {

constexpr int kDays = 366;
constexpr int kTags = 20;

std::filesystem::path benchRoot() {
    static const std::filesystem::path root = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("dorvane-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        platform::Container::setRoot(path);
        return path;
    }();
    return root;
}

const std::vector<dorvane::FocusTimeToday>& year() {
    static const std::vector<dorvane::FocusTimeToday> days = [] {
        std::mt19937 random(7);
        std::vector<dorvane::FocusTimeToday> result;
        std::vector<dorvane::WidgetTag> tags;
        for (int t = 0; t < kTags; ++t)
            tags.emplace_back("TAG-" + std::to_string(t), "Tag " + std::to_string(t), "📚", std::nullopt,
                              dorvane::FocusType::addTime(), false);
        for (int d = 0; d < kDays; ++d) {
            dorvane::FocusTimeToday day;
            day.date = platform::Date(725846400.0 + 86400.0 * d);
            for (int t = 0; t < kTags; ++t)
                day.focusTimes.emplace_back("TAG-" + std::to_string(t), "📚", "Tag " + std::to_string(t),
                                            double(random() % 3600), std::nullopt, "#3CE0C5");
            result.push_back(std::move(day));
        }
        benchRoot();
        dorvane::IntentDatabase::setTags(tags);
        dorvane::AppGroupKeys::focusTimeThisYear().set(result);
        return result;
    }();
    return days;
}

std::unordered_map<std::string, double> plainSums(const std::vector<dorvane::FocusTimeToday>& days) {
    std::unordered_map<std::string, double> sums;
    for (const auto& day : days)
        for (const auto& time : day.focusTimes) sums[time.tagId()] += time.totalTime();
    return sums;
}

dorvane::FocusSummaryExtraLargeConfigurationIntent yearIntent() {
    dorvane::FocusSummaryExtraLargeConfigurationIntent intent;
    intent.setDateRange(dorvane::RicherDateRange::thisYear);
    return intent;
}

// The stored bytes of the year as a plain prepared SELECT on its own connection
// to the suite's file reads them.
struct RawYearRead {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    const std::string key = dorvane::AppGroupKeys::focusTimeThisYear().name();

    RawYearRead() {
        year();
        sqlite3_open_v2(dorvane::appGroupSuite()->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &select, nullptr);
    }
    ~RawYearRead() {
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    std::vector<std::uint8_t> read() {
        std::vector<std::uint8_t> bytes;
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW) {
            auto data = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 0));
            bytes.assign(data, data + sqlite3_column_bytes(select, 0));
        }
        sqlite3_reset(select);
        return bytes;
    }
};

void plainPass() { benchmark::DoNotOptimize(plainSums(year())); }

void YearEntryFromTheSuite(benchmark::State& state) {
    auto intent = yearIntent();
    RawYearRead raw;
    if (raw.read().empty()) state.SkipWithError("the stored year is missing");
    bench::sideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(raw.read());
            plainPass();
        },
        [&] {
            dorvane::FocusSummaryWidgetEntry entry(platform::Date(), intent);
            if (entry.focusOfTags.size() != kTags) state.SkipWithError("the year did not merge");
            benchmark::DoNotOptimize(entry);
        });
}

void YearMergeInMemory(benchmark::State& state) {
    year();
    bench::sideBySide(state, plainPass,
                      [] { benchmark::DoNotOptimize(dorvane::FocusSummaryWidgetEntry::mergedFocusOfTags(year())); });
}

// What the merge spends on pictures: the icon of each of the twenty tags, read
// from the intent tag list and drawn, as the merge asks for them once per tag.
void TwentyTagIcons(benchmark::State& state) {
    year();
    bench::sideBySide(state, plainPass, [] {
        for (int t = 0; t < kTags; ++t) benchmark::DoNotOptimize(year()[0].focusTimes[t].tagIcon());
    });
}

}  // namespace

BENCHMARK(TwentyTagIcons)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(YearEntryFromTheSuite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(YearMergeInMemory)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchRoot(), ignored);
    return 0;
}
