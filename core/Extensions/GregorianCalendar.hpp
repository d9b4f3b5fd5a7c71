#pragma once
// `Calendar.gregorian`: a new Gregorian calendar on every call, in the current
// time zone and locale (the platform's calendars are always Gregorian).
#include "platform/foundation/Calendar.hpp"

namespace dorvane {

platform::Calendar gregorianCalendar();

}  // namespace dorvane
