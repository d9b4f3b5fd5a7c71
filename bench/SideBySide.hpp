#pragma once
// A baseline and the measured work run alternately in one benchmark loop, so the
// load of a busy machine falls on both sides alike. Reports each side's CPU and
// wall time per run and the ratios measured / baseline: `ratio` (CPU, the thread's
// own time) and `ratio_wall`. prepare runs before each side, outside the timing.
#include <time.h>

#include <benchmark/benchmark.h>

namespace bench {

inline double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double threadSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }
inline double wallSeconds() { return clockSeconds(CLOCK_MONOTONIC); }

struct NoPreparation {
    void operator()() const {}
};

// batch: runs of each side per iteration, for work too short to time alone.
template <class Baseline, class Measured, class Prepare = NoPreparation>
void sideBySide(benchmark::State& state, Baseline baseline, Measured measured, int batch = 1,
                Prepare prepare = Prepare()) {
    double baseCpu = 0, ourCpu = 0, baseWall = 0, ourWall = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            prepare();
            double cpu0 = threadSeconds(), wall0 = wallSeconds();
            baseline();
            double cpu1 = threadSeconds(), wall1 = wallSeconds();
            baseCpu += cpu1 - cpu0;
            baseWall += wall1 - wall0;
        }
        for (int i = 0; i < batch; ++i) {
            prepare();
            double cpu0 = threadSeconds(), wall0 = wallSeconds();
            measured();
            double cpu1 = threadSeconds(), wall1 = wallSeconds();
            ourCpu += cpu1 - cpu0;
            ourWall += wall1 - wall0;
        }
    }
    const double runs = static_cast<double>(state.iterations()) * batch;
    state.counters["base_cpu_us"] = baseCpu / runs * 1e6;
    state.counters["ours_cpu_us"] = ourCpu / runs * 1e6;
    state.counters["base_wall_us"] = baseWall / runs * 1e6;
    state.counters["ours_wall_us"] = ourWall / runs * 1e6;
    state.counters["ratio"] = ourCpu / baseCpu;
    state.counters["ratio_wall"] = ourWall / baseWall;
}

}  // namespace bench
