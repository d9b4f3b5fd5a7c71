#pragma once
// The names a calendar gives its weekdays, in the calendar's own order (Sunday
// first for the Gregorian calendar, whatever the first weekday of the region),
// in the calendar's locale. Thread-safe.
#include <string>
#include <vector>

#include "platform/foundation/Calendar.hpp"

namespace platform {

// `veryShortWeekdaySymbols`: one letter or so per day ("S", "M", "T", … in English).
// Seven entries; a locale ICU cannot name gives the English letters.
std::vector<std::string> veryShortWeekdaySymbols(const Calendar& calendar);

}  // namespace platform
