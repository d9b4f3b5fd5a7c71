#pragma once
// The platform's calendar: Gregorian (proleptic) arithmetic on ICU in a time zone
// and locale. A calendar either keeps the zone and locale it was given or follows
// TimeZone::current() and Locale::current() at each call (the auto-updating
// calendar). Plain value; const members may be called from any thread at once.
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/Locale.hpp"

namespace platform {

class Calendar {
public:
    enum class Component { era, year, month, weekOfYear, day, weekday, hour, minute, second, nanosecond };

    // What to do when a clock time does not exist on a day (the hour skipped when
    // daylight saving starts).
    enum class MatchingPolicy {
        nextTime,                                 // the first instant after the gap (02:30 → 03:00)
        nextTimePreservingSmallerComponents,      // read with the offset before the gap (02:30 → 03:30)
        previousTimePreservingSmallerComponents,  // read with the offset after the gap (02:30 → 01:30)
        strict,                                   // no result
    };
    // Which instant a clock time that occurs twice (when daylight saving ends) means.
    enum class RepeatedTimePolicy { first, last };

    // Every field of a date in the calendar; weekday 1 = Sunday … 7 = Saturday.
    struct DateComponents {
        int era = 1;  // 0 before Christ, 1 after
        int year = 0;
        int month = 0;  // 1 … 12
        int day = 0;
        int weekday = 0;
        int hour = 0;  // 0 … 23
        int minute = 0;
        int second = 0;
        std::int64_t nanosecond = 0;
        bool operator==(const DateComponents&) const = default;
    };

    // A calendar with this zone and locale; the first weekday is the locale's.
    Calendar(TimeZone timeZone, Locale locale);
    // Follows the current zone and locale as they change.
    static Calendar autoupdatingCurrent();
    // The current zone and locale as they are now, kept.
    static Calendar current();

    bool isAutoupdating() const { return !timeZone_ && !locale_; }
    TimeZone timeZone() const;  // the one in effect now
    Locale locale() const;
    // Fixing the zone or locale stops following the current one.
    void setTimeZone(TimeZone timeZone) { timeZone_ = std::move(timeZone); }
    void setLocale(Locale locale) { locale_ = std::move(locale); }

    // 1 = Sunday … 7 = Saturday: the one set, else the locale's (CLDR: en_US Sunday,
    // de_DE Monday, ar_EG Saturday).
    int firstWeekday() const;
    // REQUIRES: none, or 1 … 7 (throws std::invalid_argument otherwise).
    void setFirstWeekday(std::optional<int> weekday);

    // Dates must be finite: a NaN date gives zero components and comes back unchanged
    // from the operations that return a Date.
    DateComponents components(Date date) const;
    int component(Component component, Date date) const;

    // The instant of these components (era, year, month, day, hour, minute, second,
    // nanosecond; weekday is ignored). Out-of-range fields carry over (month 13 is
    // January of the next year). A clock time that the day skips moves forward by
    // the gap; a repeated one means its first occurrence. None when ICU cannot hold it.
    std::optional<Date> dateFrom(const DateComponents& components) const;

    // The first instant of the date's day (midnight, or the first existing instant
    // after it where midnight is skipped).
    Date startOfDay(Date date) const;
    // The period of the given unit containing date, from its first instant up to the
    // next period's first instant. Units: year, month, weekOfYear (weeks begin on
    // firstWeekday), day, hour, minute, second; none for the others.
    std::optional<DateInterval> dateInterval(Component unit, Date date) const;

    // Adds calendar units (year, month, weekOfYear, day, hour, minute, second) keeping
    // the clock time where the unit is a day or longer, also across daylight-saving
    // changes; a clock time that the target day skips moves forward by the gap.
    // None for other units.
    std::optional<Date> dateByAdding(Component unit, std::int64_t value, Date date) const;

    // The instant of the date's day with that clock time (nanoseconds 0). None when
    // hour, minute or second is out of range (0 … 23, 0 … 59, 0 … 59), or when the
    // time is skipped and the policy is strict.
    std::optional<Date> dateBySettingHour(int hour, int minute, int second, Date date, MatchingPolicy matching,
                                          RepeatedTimePolicy repeated) const;

    // Orders two dates by the fields down to granularity (year, month, day, hour,
    // minute or second): equal when they share that year/month/day/….
    std::strong_ordering compare(Date a, Date b, Component granularity) const;
    bool isDateInSameDay(Date a, Date b) const { return compare(a, b, Component::day) == 0; }
    // Against Date::now().
    bool isDateInToday(Date date) const;
    bool isDateInYesterday(Date date) const;

private:
    Calendar() = default;
    class Engine;  // one ICU calendar, made per call from a shared prototype
    Engine engine() const;

    std::optional<TimeZone> timeZone_;
    std::optional<Locale> locale_;
    std::optional<int> firstWeekday_;
};

}  // namespace platform
