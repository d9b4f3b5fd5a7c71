#pragma once
// How the product writes its figures: durations (seconds as a double) split into
// days, hours, minutes and seconds and written as "1h20m" or as a timer "1:02:05",
// times of day (seconds after the start of today) as clock texts, counts of times,
// hours on a 12-hour clock, file sizes and plain numbers. These are the members
// the system adds to the platform's numbers (`Double.getTimeIntervalString(…)`,
// `Int.getTimesString()`, …), written as free functions named after them.
// Stateless; callable from any thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"

namespace dorvane {

// `Double.intValue`: truncated toward zero; 0 for NaN and ±infinity; clamped to the
// 64-bit range beyond it. Every integer operation below starts from it, and
// divides and takes remainders truncating toward zero (negative values give
// negative parts).
std::int64_t intValue(double value);
std::int64_t days(double value);             // `Double.days`: v / 86400
std::int64_t hours(double value);            // `Double.hours`: hour within a day, (v mod 86400) / 3600
std::int64_t minutes(double value);          // `Double.minutes`: 0 … 59
std::int64_t seconds(double value);          // `Double.seconds`: 0 … 59
std::int64_t roundToMinutes(double value);   // `Double.roundToMinutes`: v / 60
std::int64_t roundToHours(double value);     // `Double.roundToHours`: v / 3600
double durationFromHours(double hours);      // `Double(hours:)`: hours × 3600
double durationFromMinutes(double minutes);  // `Double(minutes:)`: minutes × 60
// `Double.dateTime`: the start of today in the region plus value seconds.
platform::Date dateTime(double value);

// `Double.getTimeIntervalString(localized:alwaysShowSecond:fallback:)`: whole hours
// ("25h" for 90000 s, no days), then minutes, each number followed directly by
// its unit ("h", "m", "s", or the localized "DateTime.h", "DateTime.m",
// "DateTime.s"): 3660 → "1h1m". Seconds follow only with alwaysShowSecond
// ("1h1m1s", "1m0s"); alone they show when there are no hours or minutes ("59s").
// Under one second (0, negatives, NaN, ±infinity) without alwaysShowSecond the
// fallback, or "0" and the seconds unit.
std::string getTimeIntervalString(double value, bool localized, bool alwaysShowSecond,
                                  const std::optional<std::string>& fallback);
// `Double.getTimerString()`: "MM:SS" under an hour ("01:05"), else "H:MM:SS" with all
// whole hours ("25:00:00").
std::string getTimerString(double value);
// `Double.getDateTimeString()`: the value as a clock time of a day (hours, minutes
// and seconds, wrapping at 24 h: 90000 and -82800 are 01:00), written on the clock
// the settings choose (Settings::using24HoursFormat()). Not moved by a day's
// daylight-saving change.
std::string getDateTimeString(double value);
// `Double.fileSizeString`: "%4.2f" and a unit of powers of 1024 ("bytes", "KB", …,
// "YB"); a size divides while it is above 1024, so 1024 stays "1024.00 bytes".
// Sizes beyond 1024 "YB" stay in "YB"; +infinity gives "inf YB".
std::string fileSizeString(double value);
// `Double.removeZerosFromEnd(maximumFractionDigits:)`: the number in the current
// locale with at most that many fraction digits and no trailing zeros ("1.5",
// "2", "1.26" for 1.256 and 2); empty when it cannot be formatted.
std::string removeZerosFromEnd(double value, int maximumFractionDigits);

// `Int.getTimesString()`: the localized format "DateTime.%lldTime" (counts below 2,
// negatives included) or "DateTime.%lldTimes" applied to the count.
std::string getTimesString(std::int64_t count);
// `Int.using12HourFormat`: 12 for 0 and 12, else the hour mod 12 (13 → 1).
std::int64_t using12HourFormat(std::int64_t hour);
// `Int.hourIsAM`: below 12.
bool hourIsAM(std::int64_t hour);

}  // namespace dorvane
