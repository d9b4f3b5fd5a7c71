#pragma once
// Small text helpers of the watch: compact durations for notifications and the
// clock time of a date for chart labels. Any thread.
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"

namespace dorvane {

// "1h5m", "25m", "40s"; the fallback (else "0s") when under a second. Seconds go
// through the saturating whole-seconds conversion, so any double is safe.
std::string compactDurationText(double seconds, const std::optional<std::string>& zeroText = std::nullopt);

// "HH:mm", or "h:mm" followed directly by the locale's AM/PM symbol, in the
// current calendar, time zone and locale.
std::string getTimeString(platform::Date date, bool using24HoursFormat);

}  // namespace dorvane
