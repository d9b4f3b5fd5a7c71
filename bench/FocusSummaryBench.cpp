// Building the focus summary's year entry from a year of daily records over twenty
// tags (read from the suite, merged, sorted, shares, icons), merging the same
// records already in memory, and the twenty tag icons alone, each beside one plain
// pass that sums those in-memory records by tag id.
#include <time.h>

#include <filesystem>
#include <random>
#include <unordered_map>

#include <benchmark/benchmark.h>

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

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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

// Runs the baseline and the measured work alternately; reports both and their ratio.
template <class Measured>
void compare(benchmark::State& state, Measured measured) {
    const auto& days = year();
    double plainCpu = 0, measuredCpu = 0;
    for (auto _ : state) {
        double t0 = threadSeconds();
        benchmark::DoNotOptimize(plainSums(days));
        double t1 = threadSeconds();
        measured();
        double t2 = threadSeconds();
        plainCpu += t1 - t0;
        measuredCpu += t2 - t1;
    }
    double n = double(state.iterations());
    state.counters["plain_us"] = plainCpu / n * 1e6;
    state.counters["measured_us"] = measuredCpu / n * 1e6;
    state.counters["ratio"] = measuredCpu / plainCpu;
}

void YearEntryFromTheSuite(benchmark::State& state) {
    auto intent = yearIntent();
    compare(state, [&] { benchmark::DoNotOptimize(dorvane::FocusSummaryWidgetEntry(platform::Date(), intent)); });
}

void YearMergeInMemory(benchmark::State& state) {
    compare(state, [] { benchmark::DoNotOptimize(dorvane::FocusSummaryWidgetEntry::mergedFocusOfTags(year())); });
}

// What the merge spends on pictures: the icon of each of the twenty tags, read
// from the intent tag list and drawn, as the merge asks for them once per tag.
void TwentyTagIcons(benchmark::State& state) {
    compare(state, [] {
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
