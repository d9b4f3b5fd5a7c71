#pragma once
// The seven weekdays a blocking window repeats on, numbered as the calendar
// numbers them: 1 = Sunday … 7 = Saturday. Plain value; the static sets are made
// once per process (thread-safe). Stored as the bare number. Known to callers as
// ScheduleCenter::RepeatingDays.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/KeyedCoding.hpp"

namespace dorvane {

class RepeatingDays {
public:
    static RepeatingDays sun() { return RepeatingDays(1); }
    static RepeatingDays mon() { return RepeatingDays(2); }
    static RepeatingDays tue() { return RepeatingDays(3); }
    static RepeatingDays wed() { return RepeatingDays(4); }
    static RepeatingDays thu() { return RepeatingDays(5); }
    static RepeatingDays fri() { return RepeatingDays(6); }
    static RepeatingDays sat() { return RepeatingDays(7); }

    // The day of a calendar weekday number; none outside 1 … 7.
    static std::optional<RepeatingDays> fromRawValue(std::int64_t rawValue);
    int rawValue() const { return rawValue_; }

    // Sunday first, as the calendar counts.
    static const std::vector<RepeatingDays>& allCases();
    static const std::set<RepeatingDays>& weekdays();  // Monday … Friday
    static const std::set<RepeatingDays>& weekends();  // Sunday, Saturday
    static const std::set<RepeatingDays>& fullWeek();

    // The current locale's short ("Sun") and very short ("S") weekday symbols,
    // read anew on every call.
    std::string shortSymbol() const;
    std::string veryShortSymbol() const;

    auto operator<=>(const RepeatingDays&) const = default;

private:
    explicit RepeatingDays(int rawValue) : rawValue_(rawValue) {}
    int rawValue_;
};

}  // namespace dorvane

template <>
struct std::hash<dorvane::RepeatingDays> {
    std::size_t operator()(const dorvane::RepeatingDays& day) const noexcept {
        return std::hash<int>()(day.rawValue());
    }
};

namespace platform {
// The bare weekday number; any other number fails as corrupted data.
template <>
struct Coding<dorvane::RepeatingDays> {
    static Json encode(const dorvane::RepeatingDays& day) { return static_cast<std::int64_t>(day.rawValue()); }
    static dorvane::RepeatingDays decode(const Json& json, const std::string& path);
};
}  // namespace platform
