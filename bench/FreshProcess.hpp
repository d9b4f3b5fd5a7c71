#pragma once
// A process's first entry beside its later ones. A widget extension often starts
// cold for one timeline, so what the first entry costs (font set-up, resources read
// once) counts. Each benchmark iteration starts this program again (fork and exec,
// so nothing is warm) in the mode named by a flag; that process prepares untimed,
// times its first entry and then `steadyRuns` more, and prints the four times. The
// process's CPU time is taken (threads that set up fonts count too), and wall time.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "SideBySide.hpp"

namespace bench {

inline double processSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// In the fresh process: one line "first_cpu first_wall steady_cpu steady_wall" in seconds.
template <class Entry>
int printFirstAndSteady(Entry entry, int steadyRuns) {
    double cpu0 = processSeconds(), wall0 = wallSeconds();
    entry();
    double firstCpu = processSeconds() - cpu0, firstWall = wallSeconds() - wall0;
    cpu0 = processSeconds();
    wall0 = wallSeconds();
    for (int i = 0; i < steadyRuns; ++i) entry();
    double steadyCpu = (processSeconds() - cpu0) / steadyRuns, steadyWall = (wallSeconds() - wall0) / steadyRuns;
    std::printf("%.9f %.9f %.9f %.9f\n", firstCpu, firstWall, steadyCpu, steadyWall);
    return 0;
}

// In the benchmark: runs `/proc/self/exe flag` once per iteration and reports the
// means, with `first_ratio` (CPU) and `first_ratio_wall`: the first entry over a later one.
inline void firstEntryOfFreshProcesses(benchmark::State& state, const char* flag) {
    double firstCpu = 0, firstWall = 0, steadyCpu = 0, steadyWall = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        pid_t child = fork();
        if (child == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/proc/self/exe", "fresh-process", flag, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        double times[4];
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(out.c_str(), "%lf %lf %lf %lf", &times[0], &times[1], &times[2], &times[3]) != 4) {
            state.SkipWithError(("the fresh process failed: " + out).c_str());
            return;
        }
        firstCpu += times[0];
        firstWall += times[1];
        steadyCpu += times[2];
        steadyWall += times[3];
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_cpu_ms"] = firstCpu / runs * 1e3;
    state.counters["steady_cpu_ms"] = steadyCpu / runs * 1e3;
    state.counters["first_wall_ms"] = firstWall / runs * 1e3;
    state.counters["steady_wall_ms"] = steadyWall / runs * 1e3;
    state.counters["first_ratio"] = firstCpu / steadyCpu;
    state.counters["first_ratio_wall"] = firstWall / steadyWall;
}

}  // namespace bench
