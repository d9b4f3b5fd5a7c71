/*
 * Out-of-line parts of Date and DateInterval: the current moment read from the process clock, the
 * UTC text form, and the interval's ordering check and overlap test.
 */
#include "platform/foundation/Date.hpp"

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "platform/foundation/Clock.hpp"

namespace platform {

Date Date::now() { return Clock::current().now(); }

double Date::timeIntervalSinceNow() const { return timeIntervalSince(now()); }

std::string Date::description() const {
    // Flooring moves toward earlier time, so a moment half a second before the Unix epoch (-0.5)
    // prints as second -1, 1969-12-31 23:59:59, not as the epoch itself.
    double unix = std::floor(timeIntervalSince1970());
    std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buffer;
}

DateInterval::DateInterval(Date start, Date end) : start_(start), end_(end) {
    // Equal start and end passes, giving a zero-length interval.
    if (end < start) throw std::invalid_argument("DateInterval: end lies before start");
}

DateInterval::DateInterval(Date start, double duration) : DateInterval(start, start + duration) {}

bool DateInterval::intersects(const DateInterval& other) const {
    // Both bounds are inclusive, so an interval ending at 10 and one starting at 10 count as
    // intersecting.
    return start_ <= other.end_ && other.start_ <= end_;
}

}  // namespace platform
