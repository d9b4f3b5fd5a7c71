#pragma once
// Interval arithmetic on which the statistics rest: the interval of a run of days,
// the windows in which the last pickup before sleep and the first after it are
// looked for, subtracting one list of intervals from another, merging overlaps,
// and the texts of an interval. The static members the system adds to the
// platform's date interval (`DateInterval.calculate(subtracted:subtraction:)`, …)
// are the static functions of DateIntervals; its instance members are free
// functions. Stateless; callable from any thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace dorvane {

class DateIntervals {
public:
    // `DateInterval.getDateInterval(of:days:)`: from the start of the date's day to the
    // end of the day of addingDay(date, days - 1). REQUIRES: days >= 1; a smaller
    // count gives the date's own day.
    static platform::DateInterval getDateInterval(platform::Date of, int days);

    // `DateInterval.getDateIntervalForFindingLastPickup(of:asleepAt:)`: from 20:00 of the
    // day before to the asleep time when that is later, else to 04:00 of the date's day.
    static platform::DateInterval getDateIntervalForFindingLastPickup(platform::Date of,
                                                                      std::optional<platform::Date> asleepAt);
    // `DateInterval.getDateIntervalForFindingFirstPickup(of:asleepAt:)`: from the asleep time
    // when that is before 20:00 of the date's day, else from 04:00, to that 20:00.
    static platform::DateInterval getDateIntervalForFindingFirstPickup(platform::Date of,
                                                                       std::optional<platform::Date> asleepAt);

    // `DateInterval.calculate(subtracted:subtraction:)`: every stretch of time inside an
    // interval of `subtracted` and inside none of `subtraction`, sorted by start, pieces
    // of zero length left out. Touching subtrahends remove nothing; a zero-length one
    // strictly inside splits; overlapping intervals of `subtracted` are not merged.
    static std::vector<platform::DateInterval> calculate(const std::vector<platform::DateInterval>& subtracted,
                                                         const std::vector<platform::DateInterval>& subtraction);

    // `DateInterval.removeOverlaps(_:)`: sorted by start, overlapping intervals merged;
    // intervals that only touch stay apart.
    static std::vector<platform::DateInterval> removeOverlaps(const std::vector<platform::DateInterval>& intervals);
};

// `DateInterval.getDateIntervalTimeString(withDate:)`: "23:10~07:45" (24-hour whatever
// the settings), prefixed by the end's day and month and ", " when withDate.
std::string getDateIntervalTimeString(const platform::DateInterval& interval, bool withDate);
// `DateInterval.getDateIntervalDateString()` and `getDateIntervalShortDateString()`: by
// whole days k of the duration: under 2 the start's date text; under 8 both date
// texts joined by " ~ "; under 32 both days and months; else the start's day,
// month and year and the end's day and month. The short form has short weekdays.
std::string getDateIntervalDateString(const platform::DateInterval& interval);
std::string getDateIntervalShortDateString(const platform::DateInterval& interval);

}  // namespace dorvane
