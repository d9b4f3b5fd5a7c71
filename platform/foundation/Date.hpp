#pragma once
// A moment in time as the platform counts it: seconds since 2001-01-01 00:00:00 UTC.
// Plain value, safe to copy between threads.
#include <compare>
#include <string>

namespace platform {

class Date {
public:
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double timeIntervalBetween1970AndReferenceDate = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double timeIntervalSinceReferenceDate) : seconds_(timeIntervalSinceReferenceDate) {}

    // The current moment of the process clock (virtual in tests).
    static Date now();
    static constexpr Date fromUnix(double secondsSince1970) {
        return Date(secondsSince1970 - timeIntervalBetween1970AndReferenceDate);
    }

    constexpr double timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr double timeIntervalSince1970() const { return seconds_ + timeIntervalBetween1970AndReferenceDate; }
    constexpr double timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    double timeIntervalSinceNow() const;
    constexpr Date addingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    // "2024-05-01 08:30:00 +0000": the platform's default description, always UTC.
    std::string description() const;

    constexpr auto operator<=>(const Date&) const = default;
    constexpr Date operator+(double seconds) const { return addingTimeInterval(seconds); }
    constexpr Date operator-(double seconds) const { return addingTimeInterval(-seconds); }
    constexpr double operator-(Date other) const { return timeIntervalSince(other); }

private:
    double seconds_ = 0;
};

// A closed range of dates [start, end]. REQUIRES: end is not before start
// (the constructor throws std::invalid_argument otherwise).
class DateInterval {
public:
    DateInterval() = default;
    DateInterval(Date start, Date end);
    DateInterval(Date start, double duration);

    Date start() const { return start_; }
    Date end() const { return end_; }
    double duration() const { return end_ - start_; }
    bool contains(Date date) const { return start_ <= date && date <= end_; }
    bool intersects(const DateInterval& other) const;

    bool operator==(const DateInterval&) const = default;

private:
    Date start_;
    Date end_;
};

}  // namespace platform
