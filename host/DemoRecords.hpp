#pragma once
// The demo's phone owner: what one calendar day of recorded life looks like
// (pickups from waking to bedtime with a night's gap, recording intervals with the
// odd gap, walks, focus sessions), drawn from a generator seeded by the fixed demo
// seed and the day's date, so a day always comes out the same on every machine and
// in every run. Pure values; any thread. Times follow the default region.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane::host {

// A small deterministic generator (SplitMix64): the same seed gives the same
// numbers everywhere, which the standard library's distributions do not promise.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [low, high).
    double uniform(double low, double high);
    bool chance(double probability) { return uniform(0, 1) < probability; }
    // Exponentially distributed around the mean.
    double exponential(double mean);

private:
    std::uint64_t state_;
};

struct DemoFocus {
    platform::DateInterval interval;  // start to start + progress
    std::string tagId;
    double goal;      // seconds planned
    double progress;  // seconds focused; below the goal for a session given up
};

struct DemoDay {
    std::vector<platform::DateInterval> alives;  // recording, covering the day but for the odd gap
    std::vector<platform::DateInterval> pickups;
    std::vector<platform::DateInterval> walks;
    std::vector<DemoFocus> focuses;
};

// The seed every demo day is drawn from.
inline constexpr std::uint64_t demoSeed = 0x5eed'd0a7'2024'0501ULL;

// The records of the calendar day that contains `date`, by start. Focus sessions
// use the tag ids given (first: work, second: study, third: no tag).
DemoDay demoDay(platform::Date date, const std::vector<std::string>& tagIds);

}  // namespace dorvane::host
