// The seeded simulation of two devices editing, deleting, going offline and
// coming back under the local cloud's injected failures, run with many seeds.
// Each seed must end with both stores equal and nothing lost; the counters say
// how many seeds ran and passed, and what the runs went through. Failing seeds
// are written to stderr with their history, and the run exits non-zero.
//
// DORVANE_SIMULATION_SEEDS: how many seeds (100), from DORVANE_SIMULATION_FIRST_SEED (1).
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <benchmark/benchmark.h>

#include "FrostelSimulation.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Locale.hpp"

namespace {

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value == 0) {
        std::cerr << name << " is not a positive number: " << text << "\n";
        std::exit(2);
    }
    return static_cast<unsigned>(value);
}

int failedSeeds = 0;

void SimulationOfTwoDevices(benchmark::State& state) {
    const unsigned seeds = fromEnvironment("DORVANE_SIMULATION_SEEDS", 100);
    const unsigned first = fromEnvironment("DORVANE_SIMULATION_FIRST_SEED", 1);
    for (auto _ : state) {
        auto folder = std::filesystem::temp_directory_path() / ("dorvane-simulation-bench-" + std::to_string(getpid()));
        std::size_t passed = 0, offline = 0, failedRequests = 0, added = 0, deleted = 0, renames = 0;
        double slowest = 0, total = 0;
        for (unsigned seed = first; seed < first + seeds; ++seed) {
            auto run = folder / std::to_string(seed);
            std::filesystem::create_directories(run / "cloud");
            platform::Container::setRoot(run);
            platform::LocalCloud::setFolder(run / "cloud");
            // Every seed starts at the same moment, as each test does.
            platform::Clock::useVirtual(platform::Date::fromUnix(1714552200.0));
            auto started = std::chrono::steady_clock::now();
            auto outcome = frostelsim::run(run, seed);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            slowest = std::max(slowest, seconds);
            total += seconds;
            if (outcome.passed()) {
                ++passed;
            } else {
                ++failedSeeds;
                std::cerr << "seed " << seed << " failed: " << outcome.failure << "\n" << outcome.history << "\n";
            }
            offline += static_cast<std::size_t>(outcome.offlineLaunches);
            failedRequests += outcome.failedRequests;
            added += outcome.pickupsAdded;
            deleted += outcome.pickupsDeleted;
            renames += outcome.renames;
            std::error_code ignored;
            std::filesystem::remove_all(run, ignored);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        state.counters["seeds"] = seeds;
        state.counters["passed"] = static_cast<double>(passed);
        state.counters["failed"] = static_cast<double>(seeds - passed);
        state.counters["offlineLaunches"] = static_cast<double>(offline);
        state.counters["failedRequests"] = static_cast<double>(failedRequests);
        state.counters["pickupsAdded"] = static_cast<double>(added);
        state.counters["pickupsDeleted"] = static_cast<double>(deleted);
        state.counters["renames"] = static_cast<double>(renames);
        state.counters["slowestSeed_s"] = slowest;
        state.counters["perSeed_s"] = total / seeds;
    }
}

BENCHMARK(SimulationOfTwoDevices)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::RunLoop::markMainThread();
    platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    platform::Locale::setCurrent(platform::Locale("en_US"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failedSeeds == 0 ? 0 : 1;
}
