#include "core/Extensions/DateHelpers.hpp"

#include "core/Extensions/DateRegion.hpp"
#include "core/Modules/Settings/Settings.hpp"

namespace dorvane {
namespace {

using platform::Calendar;
using platform::Date;
using platform::DateInterval;
using Period = DateRegion::Period;

constexpr int sunday = 1;
constexpr int monday = 2;

DateRegion region() {
    return DateRegion::defaultRegion();
}

// Day intervals of `count` consecutive days from `first`'s day.
std::vector<DateInterval> dayIntervals(Date first, int count, bool includingFuture) {
    Date now = Date::now();
    std::vector<DateInterval> intervals;
    intervals.reserve(count);
    for (int k = 0; k < count; ++k) {
        Date day = addingDay(first, k);
        DateInterval interval(startOfDay(day), endOfDay(day));
        if (includingFuture || interval.start() < now) intervals.push_back(interval);
    }
    return intervals;
}

}  // namespace

Date startOfDay(Date date) {
    return region().dateAtStartOf(Period::day, date);
}
Date endOfDay(Date date) {
    return region().dateAtEndOf(Period::day, date);
}

Date startOfWeek(Date date) {
    DateRegion r = region();
    Date start = r.dateAtStartOf(Period::week, date);
    int weekday = r.calendar().component(Calendar::Component::weekday, start);
    bool fromMonday = Settings::weekStartsFromMonday();
    if (weekday == monday && !fromMonday) {
        // The week of the day after starts on a Monday; the Sunday before it starts ours.
        Date nextWeekStart = r.dateAtStartOf(Period::week, r.addingDays(date, 1));
        return r.dateAtStartOf(Period::day, r.addingDays(nextWeekStart, -1));
    }
    if (weekday == sunday && fromMonday) {
        // The week of the day before starts on a Sunday; the Monday after it starts ours.
        Date sundayStart = r.dateAtStartOf(Period::week, r.addingDays(date, -1));
        return r.dateAtStartOf(Period::day, r.addingDays(sundayStart, 1));
    }
    return r.dateAtStartOf(Period::day, start);
}

Date endOfWeek(Date date) {
    return endOfDay(DateRegion::current().addingDays(startOfWeek(date), 6));
}

Date startOfMonth(Date date) {
    return startOfDay(region().dateAtStartOf(Period::month, date));
}
Date endOfMonth(Date date) {
    return endOfDay(region().dateAtEndOf(Period::month, date));
}
Date startOfYear(Date date) {
    return startOfDay(region().dateAtStartOf(Period::year, date));
}
Date endOfYear(Date date) {
    return endOfDay(region().dateAtEndOf(Period::year, date));
}

Date addingDay(Date date, std::int64_t days) {
    if (days == 1) return startOfDay(endOfDay(date) + 1);
    if (days == -1) return startOfDay(startOfDay(date) - 1);
    return DateRegion::current().addingDays(date, days);
}

Date getTime(Date date, int hour, int min, int secs) {
    constexpr auto matching = Calendar::MatchingPolicy::nextTime;
    constexpr auto repeated = Calendar::RepeatedTimePolicy::first;
    if (auto time = region().dateBySetting(hour, min, secs, date, matching, repeated)) return *time;
    if (auto time = Calendar::current().dateBySettingHour(hour, min, secs, date, matching, repeated)) return *time;
    return date;
}

Date fourAM(Date date) {
    return getTime(date, 4, 0, 0);
}
Date eightAM(Date date) {
    return getTime(date, 8, 0, 0);
}
Date tenAM(Date date) {
    return getTime(date, 10, 0, 0);
}
Date twelveAM(Date date) {
    return getTime(date, 12, 0, 0);
}
Date eightPM(Date date) {
    return getTime(date, 20, 0, 0);
}

Date timeForBed(Date date) {
    Date dayStart = date > fourAM(date) ? startOfDay(date) : addingDay(date, -1);
    return dayStart + Settings::defaultTimeForBed();
}

int hour(Date date) {
    return region().calendar().component(Calendar::Component::hour, date);
}
int minute(Date date) {
    return region().calendar().component(Calendar::Component::minute, date);
}
int second(Date date) {
    return region().calendar().component(Calendar::Component::second, date);
}

int daysOfWeek(Date) {
    return 7;
}

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysOfMonth(Date date) {
    int month = region().calendar().component(Calendar::Component::month, date);
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 2: {
            int year = DateRegion::current().calendar().component(Calendar::Component::year, date);
            return isLeapYear(year) ? 29 : 28;
        }
        default:
            return 30;
    }
}

int daysOfYear(Date date) {
    return isLeapYear(region().calendar().component(Calendar::Component::year, date)) ? 366 : 365;
}

bool isSameDay(Date date, Date other) {
    return region().calendar().compare(date, other, Calendar::Component::day) == 0;
}

bool isSameMonth(Date date, Date other) {
    return region().calendar().compare(date, other, Calendar::Component::month) == 0;
}

bool isAfterDay(Date date, Date other) {
    return region().calendar().compare(date, other, Calendar::Component::day) > 0;
}

bool isSameWeek(Date date, Date other) {
    return DateInterval(startOfWeek(date), endOfWeek(date)).contains(other);
}

bool isTodayInCurrentRegion(Date date) {
    return region().isToday(date);
}
bool isYesterdayInCurrentRegion(Date date) {
    return region().isYesterday(date);
}

std::vector<DateInterval> dateIntervalsByHourOfThisDay(Date date, bool includingFuture) {
    Date now = Date::now();
    Date start = startOfDay(date);
    std::vector<DateInterval> intervals;
    for (int k = 0; k < 24; ++k) {
        DateInterval interval(start + k * 3600.0, 3600.0);
        if (includingFuture || interval.start() < now) intervals.push_back(interval);
    }
    return intervals;
}

std::vector<DateInterval> dateIntervalsByDayOfThisWeek(Date date, bool includingFuture) {
    return dayIntervals(startOfWeek(date), 7, includingFuture);
}

std::vector<DateInterval> dateIntervalsByDayOfThisMonth(Date date, bool includingFuture) {
    return dayIntervals(startOfMonth(date), daysOfMonth(date), includingFuture);
}

std::vector<DateInterval> dateIntervalsByDayOfThisYear(Date date, bool includingFuture) {
    return dayIntervals(startOfYear(date), daysOfYear(date), includingFuture);
}

}  // namespace dorvane
