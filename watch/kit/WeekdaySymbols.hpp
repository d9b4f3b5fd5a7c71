#pragma once
// The current calendar's very short weekday symbols ("S", "M", … from Sunday), in
// the current locale. Any thread.
#include <string>
#include <vector>

namespace dorvane {

std::vector<std::string> veryShortWeekdaySymbols();

}  // namespace dorvane
