#include "core/Extensions/DateIntervals.hpp"

#include <algorithm>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Extensions/DurationFormatting.hpp"

namespace dorvane {
namespace {

using platform::Date;
using platform::DateInterval;

std::vector<DateInterval> sortedByStart(std::vector<DateInterval> intervals) {
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const DateInterval& a, const DateInterval& b) { return a.start() < b.start(); });
    return intervals;
}

// Both ends belong to an interval, so intervals that touch intersect in an instant.
std::optional<DateInterval> intersection(const DateInterval& a, const DateInterval& b) {
    if (!a.intersects(b)) return std::nullopt;
    return DateInterval(std::max(a.start(), b.start()), std::min(a.end(), b.end()));
}

std::string intervalDateString(const DateInterval& interval, std::string (*dayText)(Date)) {
    std::int64_t k = days(interval.duration());
    if (k < 2) return dayText(interval.start());
    if (k < 8) return dayText(interval.start()) + " ~ " + dayText(interval.end());
    if (k < 32) return getDateAndMonthString(interval.start()) + " ~ " + getDateAndMonthString(interval.end());
    return getDateAndMonthAndYearString(interval.start()) + " ~ " + getDateAndMonthString(interval.end());
}

}  // namespace

DateInterval DateIntervals::getDateInterval(Date of, int days) {
    return DateInterval(startOfDay(of), endOfDay(addingDay(of, std::max(days, 1) - 1)));
}

DateInterval DateIntervals::getDateIntervalForFindingLastPickup(Date of, std::optional<Date> asleepAt) {
    Date begin = eightPM(addingDay(of, -1));
    if (asleepAt && begin < *asleepAt) return DateInterval(begin, *asleepAt);
    return DateInterval(begin, fourAM(of));
}

DateInterval DateIntervals::getDateIntervalForFindingFirstPickup(Date of, std::optional<Date> asleepAt) {
    Date end = eightPM(of);
    if (asleepAt && *asleepAt < end) return DateInterval(*asleepAt, end);
    return DateInterval(fourAM(of), end);
}

std::vector<DateInterval> DateIntervals::calculate(const std::vector<DateInterval>& subtracted,
                                                   const std::vector<DateInterval>& subtraction) {
    std::vector<DateInterval> minuends = sortedByStart(subtracted);
    std::vector<DateInterval> subtrahends = sortedByStart(subtraction);
    std::vector<DateInterval> pieces;
    for (const DateInterval& interval : minuends) {
        std::vector<DateInterval> cuts;
        for (const DateInterval& subtrahend : subtrahends) {
            if (auto cut = intersection(interval, subtrahend)) cuts.push_back(*cut);
        }
        if (cuts.empty()) {
            pieces.push_back(interval);
            continue;
        }
        cuts = sortedByStart(std::move(cuts));
        DateInterval tail = interval;
        for (const DateInterval& cut : cuts) {
            if (cut.start() >= tail.start()) pieces.emplace_back(tail.start(), cut.start());
            tail = DateInterval(std::max(tail.start(), cut.end()), tail.end());
        }
        pieces.push_back(tail);
    }
    std::erase_if(pieces, [](const DateInterval& piece) { return !(piece.duration() > 0); });
    return sortedByStart(std::move(pieces));
}

std::vector<DateInterval> DateIntervals::removeOverlaps(const std::vector<DateInterval>& intervals) {
    std::vector<DateInterval> merged;
    for (const DateInterval& interval : sortedByStart(intervals)) {
        if (!merged.empty() && interval.start() < merged.back().end()) {
            DateInterval& last = merged.back();
            last = DateInterval(last.start(), std::max(last.end(), interval.end()));
        } else {
            merged.push_back(interval);
        }
    }
    return merged;
}

std::string getDateIntervalTimeString(const DateInterval& interval, bool withDate) {
    std::string text = getTimeString(interval.start(), true) + "~" + getTimeString(interval.end(), true);
    return withDate ? getDateAndMonthString(interval.end()) + ", " + text : text;
}

std::string getDateIntervalDateString(const DateInterval& interval) {
    return intervalDateString(interval, getDateString);
}

std::string getDateIntervalShortDateString(const DateInterval& interval) {
    return intervalDateString(interval, getShortDateString);
}

}  // namespace dorvane
