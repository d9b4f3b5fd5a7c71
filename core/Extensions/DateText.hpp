#pragma once
// The texts of a date: clock times, hours, minutes, day-and-month forms, weekdays
// and the debug form, all made by one shared date formatter that follows the
// current calendar, time zone and locale (not a replaced defaultRegion). These are
// the text members the system adds to the platform's date (`Date.getTimeString(…)`,
// …), written as free functions named after them.
// Thread-safe: each text is one set-pattern-then-format step under the shared
// formatter's lock, so every call formats with its own pattern.
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/DateFormatter.hpp"

namespace dorvane {

// The one date formatter of the process, made on first use.
platform::DateFormatter& sharedDateFormatter();

// `Date.getTimeString(using24HoursFormat:)`: "HH:mm" from the region's hour and
// minute ("07:05"); on a 12-hour clock the "h:mm" text followed directly by the
// locale's AM/PM symbol, or by the localized "DateTime.EarlyAM" from 00:00 to 05:59.
std::string getTimeString(platform::Date date, bool using24HoursFormat);
// The same clock text for a clock time given as hour (0 … 23) and minute, without a
// date: no day's daylight-saving change can shift it.
std::string getTimeString(int hour, int minute, bool using24HoursFormat);
// `Date.getHourString(using24HoursFormat:)`: "HH", or "h" with a leading "0" where
// it has one digit ("09" at 09:00 and at 21:00).
std::string getHourString(platform::Date date, bool using24HoursFormat);
std::string getMinString(platform::Date date);     // `Date.getMinString()`: "mm"
std::string getSecondString(platform::Date date);  // `Date.getSecondString()`: "ss"
// Locale patterns from the templates "dMMM", "MMM d, yyyy", "MMM, yyyy" ("May 1" in en_US).
std::string getDateAndMonthString(platform::Date date);              // `Date.getDateAndMonthString()`
std::string getDateAndMonthAndYearString(platform::Date date);       // `Date.getDateAndMonthAndYearString()`
std::string getMonthAbbreviationAndYearString(platform::Date date);  // `Date.getMonthAbbreviationAndYearString()`
std::string getDateString(platform::Date date);               // `Date.getDateString()`: day and month, ", ", "EEEE"
std::string getShortDateString(platform::Date date);          // `Date.getShortDateString()`: day and month, ", ", "E"
std::string getMonthAbbreviationString(platform::Date date);  // `Date.getMonthAbbreviationString()`: "MMM"
std::string getDateInMonthString(platform::Date date);        // `Date.getDateInMonthString()`: "d"
std::string getWeekdayString(platform::Date date);            // `Date.getWeekdayString()`: "EEEE"
std::string getShortWeekdayString(platform::Date date);       // `Date.getShortWeekdayString()`: "E"
// `Date.getWeekdayAbbreviationString()`: the localized "DateTime.Today" for a date
// of today in the region, else "E".
std::string getWeekdayAbbreviationString(platform::Date date);
// `Date.getDebugString()`: "yyyy-MM-dd'T'HH:mm:ssZ".
std::string getDebugString(platform::Date date);

}  // namespace dorvane
