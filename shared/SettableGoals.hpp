#pragma once
// The goals a person can set, as the goal editors offer them: a goal of time (a
// focus mode's length and breaks, a tag's daily focus goal, the screen-time and
// sleep goals) lies within a day, and a pomodoro runs 1 to 100 sessions. A pickup
// goal is a count of at most a day's seconds. A stored or received value outside
// these (negative, not a finite number, or beyond) was never chosen by anyone: it
// came from a damaged file or from outside, and reads as no goal.
#include <cstdint>

namespace dorvane::goals {

inline constexpr double kLongestDuration = 86400;
inline constexpr std::int64_t kMostPickups = 86400;
inline constexpr std::int64_t kMostSessions = 100;

// False for NaN as well: every comparison with it fails.
constexpr bool isSettableDuration(double seconds) {
    return seconds >= 0 && seconds <= kLongestDuration;
}
constexpr bool isSettablePickups(std::int64_t count) {
    return count >= 0 && count <= kMostPickups;
}
constexpr bool isSettableSessions(std::int64_t sessions) {
    return sessions >= 1 && sessions <= kMostSessions;
}

}  // namespace dorvane::goals
