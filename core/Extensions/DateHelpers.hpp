#pragma once
// The calendar questions of the system, asked of a date in the process-wide
// region (DateRegion::defaultRegion()): starts and ends of days, weeks, months and
// years, day arithmetic, clock times of a day, components, day comparisons and
// the interval lists of a day, week, month or year. These are the members the
// system adds to the platform's date (`Date.startOfDay`, `Date.addingDay(_:)`, …),
// written as free functions named after them. Each call reads the region and the
// settings anew; callable from any thread.
#include <cstdint>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane {

// Periods. A start is the first instant of a calendar day, an end the last
// instant of one (one millisecond before the next day's start).
platform::Date startOfDay(platform::Date date);  // `Date.startOfDay`
platform::Date endOfDay(platform::Date date);    // `Date.endOfDay`
// `Date.startOfWeek`: weeks start on the region calendar's first weekday; where
// that is Sunday or Monday, Settings::weekStartsFromMonday() picks between the
// two. Other first weekdays (Saturday in ar_EG) stay whatever the setting says.
platform::Date startOfWeek(platform::Date date);
platform::Date endOfWeek(platform::Date date);     // `Date.endOfWeek`: end of the sixth day after startOfWeek
platform::Date startOfMonth(platform::Date date);  // `Date.startOfMonth`
platform::Date endOfMonth(platform::Date date);    // `Date.endOfMonth`
platform::Date startOfYear(platform::Date date);   // `Date.startOfYear`
platform::Date endOfYear(platform::Date date);     // `Date.endOfYear`
// `Date.addingDay(_:)`: 1 gives the start of the next day and -1 the start of the
// day before, whatever the clock time; any other count moves by calendar days
// keeping the clock time (0 gives the date itself).
platform::Date addingDay(platform::Date date, std::int64_t days);

// Clock times of the date's day. `Date.getTime(hour:min:secs:)`: a time the day
// skips gives the next existing instant, a repeated time its first occurrence;
// the date itself when no calendar can give the time (hour 24, minute 60, …).
platform::Date getTime(platform::Date date, int hour, int min, int secs);
platform::Date fourAM(platform::Date date);    // `Date.fourAM`: 04:00:00
platform::Date eightAM(platform::Date date);   // `Date.eightAM`
platform::Date tenAM(platform::Date date);     // `Date.tenAM`
platform::Date twelveAM(platform::Date date);  // `Date.twelveAM`: 12:00:00, midday
platform::Date eightPM(platform::Date date);   // `Date.eightPM`
// `Date.timeForBed`: Settings::defaultTimeForBed() seconds after the start of the
// date's day, or of the day before when the date is 04:00 or earlier.
platform::Date timeForBed(platform::Date date);

// Components and counts.
int hour(platform::Date date);         // `Date.hour`: 0 … 23 in the region
int minute(platform::Date date);       // `Date.minute`
int second(platform::Date date);       // `Date.second`
int daysOfWeek(platform::Date date);   // `Date.daysOfWeek`: always 7
int daysOfMonth(platform::Date date);  // `Date.daysOfMonth`: Gregorian month lengths
int daysOfYear(platform::Date date);   // `Date.daysOfYear`: 365 or 366
// Divisible by 4 and (not by 100 or by 400).
bool isLeapYear(int year);

// Day comparisons in the region's calendar.
bool isSameDay(platform::Date date, platform::Date other);    // `Date.isSameDay(_:)`
bool isSameMonth(platform::Date date, platform::Date other);  // `Date.isSameMonth(_:)`: same month of the same year
bool isAfterDay(platform::Date date, platform::Date other);   // `Date.isAfterDay(_:)`: date's day is later
// `Date.isSameWeek(_:)`: other lies in [startOfWeek(date), endOfWeek(date)].
bool isSameWeek(platform::Date date, platform::Date other);
bool isTodayInCurrentRegion(platform::Date date);      // `Date.isTodayInCurrentRegion`
bool isYesterdayInCurrentRegion(platform::Date date);  // `Date.isYesterdayInCurrentRegion`

// Interval lists, in time order. Without includingFuture only the intervals that
// start before now are kept.
// `Date.dateIntervalsByHourOfThisDay(includingFuture:)`: 24 intervals of 3600 s from the start of the day.
std::vector<platform::DateInterval> dateIntervalsByHourOfThisDay(platform::Date date, bool includingFuture);
// Day intervals (start to end of each day) from startOfWeek, startOfMonth, startOfYear.
std::vector<platform::DateInterval> dateIntervalsByDayOfThisWeek(platform::Date date, bool includingFuture);
std::vector<platform::DateInterval> dateIntervalsByDayOfThisMonth(platform::Date date, bool includingFuture);
std::vector<platform::DateInterval> dateIntervalsByDayOfThisYear(platform::Date date, bool includingFuture);

}  // namespace dorvane
