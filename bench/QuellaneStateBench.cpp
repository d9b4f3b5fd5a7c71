// QuellaneWidgetState::current(), which reloads the schedules from the suite and
// works out the groups in force, the next window and the break, beside reading
// the same suite keys directly (the groups and child schedules decoded, the focus
// schedule and the break values as stored), alternately in one loop. One group of two
// apps with a window in force, on a fresh container root.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "SideBySide.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "widgets/quellane/QuellaneWidgetState.hpp"

namespace {

// The run's container root, removed when the program ends.
struct Root {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quellane-bench-" + std::to_string(::getpid()));
    ~Root() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    static Root root;
    std::filesystem::remove_all(root.path);
    platform::Container::setRoot(root.path);
    platform::AuthorizationCenter::setAuthorizationStatus(platform::AuthorizationStatus::approved);
    auto& center = dorvane::ScheduleCenter::shared();
    const platform::Date now = platform::Date::now();
    platform::FamilyActivitySelection selection;
    selection.applications.insert({platform::ApplicationToken("a"), "com.example.mail", std::nullopt});
    selection.applications.insert({platform::ApplicationToken("b"), "com.example.chat", std::nullopt});
    dorvane::ScheduleGroup::Schedule schedule("window", now - 3600, now + 3600, dorvane::RepeatingDays::allCases(),
                                              "group");
    center.setChildSchedules({{schedule.id, schedule}});
    center.updateGroup(dorvane::ScheduleGroup("group", std::string("Work"), selection, {schedule.id}));
    center.monitoringSchedule(schedule);
}

// The same suite keys read directly, beside current(), alternately in one loop.
void readTheSameSuiteKeysDirectly(const platform::UserDefaults& suite) {
    auto groups = dorvane::ScheduleKeys::scheduleGroups().get();
    auto schedules = dorvane::ScheduleKeys::childSchedules().get();
    benchmark::DoNotOptimize(groups);
    benchmark::DoNotOptimize(schedules);
    for (const char* key : {"Dorvane.focusSchedule", "Dorvane.quellaneIsBreaking", "Dorvane.quellaneLatestBreakDate",
                            "Dorvane.quellaneLatestBreakDate.EndDate", "Dorvane.quellaneTotalBreakDuration",
                            "Dorvane.quellaneTodayBreakDuration"}) {
        auto value = suite.object(key);
        benchmark::DoNotOptimize(value);
    }
}

void QuellaneWidgetStateCurrent(benchmark::State& state) {
    setUp();
    auto suite = platform::UserDefaults::suite("group.app.dorvane");
    bench::sideBySide(
        state, [&] { readTheSameSuiteKeysDirectly(*suite); },
        [&] {
            auto value = dorvane::QuellaneWidgetState::current();
            if (!value.onGoingValue()) state.SkipWithError("no group in force");
            benchmark::DoNotOptimize(value);
        },
        16);
}
BENCHMARK(QuellaneWidgetStateCurrent)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
