/*
 * Builds lock-screen timer texts. fixTimer chooses between the system's live timer and a fixed
 * H:MM:SS string of the elapsed time. interval turns a goal, an elapsed duration and a pause flag
 * into the bounds of a timer-interval text.
 */
#ifndef DORVANE_WATCH
#include "shared/TimerText.hpp"

#include <cmath>
#include <cstdio>

#include "platform/foundation/SystemInfo.hpp"

namespace dorvane::TimerText {

using platform::Date;
using platform::SystemInfo;

bool needsFixTimer() {
    return SystemInfo::isAtLeast(16) && !SystemInfo::isAtLeast(16, 1) && !SystemInfo::device().isPad;
}

bool needsFixTimer(bool isLuminanceReduced) { return isLuminanceReduced || needsFixTimer(); }

platform::Text fixTimer(Date reference, std::optional<std::int64_t> second, bool isLuminanceReduced) {
    if (!needsFixTimer(isLuminanceReduced)) return platform::Text::timer(reference);
    // Elapsed seconds are truncated toward zero, so 3725.9 seconds gives 1:02:05. A reference in
    // the future gives negative parts.
    double seconds = std::trunc(Date::now() - reference);
    // Far beyond any real timer; kept in range so the integer conversion is defined.
    seconds = std::fmax(std::fmin(seconds, 9.0e18), -9.0e18);
    auto elapsed = static_cast<long long>(seconds);
    long long hours = elapsed / 3600;
    long long rest = elapsed - hours * 3600;
    long long minutes = rest / 60;
    long long secs = rest - minutes * 60;
    if (second) secs = *second;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", hours, minutes, secs);
    return platform::Text::verbatim(buffer);
}

platform::Text interval(Date now, std::optional<double> goal, double duration, bool isPaused) {
    Date lower, upper;
    std::optional<Date> pauseTime;
    bool countsDown = false;
    if (!goal) {
        lower = now - duration;
        // With no goal, a running count-up gets an upper bound 864000 seconds (ten days) ahead so
        // it keeps counting.
        upper = isPaused ? now : now + 864000;
    } else if (!isPaused) {
        lower = now - duration;
        upper = now + (*goal - duration);
        countsDown = true;
    } else {
        // A paused countdown ends at now and starts goal minus duration earlier, so the frozen
        // text shows the time left.
        lower = now - (*goal - duration);
        upper = now;
    }
    if (isPaused) pauseTime = now;
    if (upper < lower) lower = upper;
    return platform::Text::timerInterval(platform::DateInterval(lower, upper), pauseTime, countsDown, true);
}

}  // namespace dorvane::TimerText
#endif
