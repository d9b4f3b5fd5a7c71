#include "platform/foundation/Calendar.hpp"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/foundation/Clock.hpp"

namespace platform {
namespace {

constexpr double millisPerSecond = 1000.0;
// ICU's earliest instant: a Gregorian change there makes the calendar proleptic.
constexpr double earliestMillis = -184303902528000000.0;

double toMillis(Date date) {
    return date.timeIntervalSince1970() * millisPerSecond;
}
Date fromMillis(double millis) {
    return Date::fromUnix(millis / millisPerSecond);
}

// Making an ICU calendar reads locale data; cloning a made one is cheap. The
// prototypes are never changed after they are stored, so clones may be taken from
// several threads (clone() is const).
std::shared_ptr<const icu::Calendar> prototype(const TimeZone& zone, const Locale& locale,
                                               std::optional<int> firstWeekday) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, std::string, int>, std::shared_ptr<const icu::Calendar>> cache;
    auto key = std::make_tuple(zone.identifier(), locale.identifier(), firstWeekday.value_or(0));
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_shared<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())),
        icu::Locale(locale.identifier().c_str()), status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU calendar: ") + u_errorName(status));
    calendar->setGregorianChange(earliestMillis, status);
    if (firstWeekday) calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
    cache.emplace(key, calendar);
    return calendar;
}

// The wall-clock fields of an instant, as the arithmetic below needs them.
struct Fields {
    int extendedYear, month, day, weekday, hour, minute, second, millisecond;
};

}  // namespace

class Calendar::Engine {
public:
    explicit Engine(icu::Calendar* calendar) : calendar_(calendar) {}

    // False for a date ICU cannot hold (NaN).
    bool setTime(double millis) {
        if (!std::isfinite(millis)) return false;
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(millis, status);
        return U_SUCCESS(status);
    }
    double time() {
        UErrorCode status = U_ZERO_ERROR;
        double millis = calendar_->getTime(status);
        return U_SUCCESS(status) ? millis : std::nan("");
    }
    int get(UCalendarDateFields field) {
        UErrorCode status = U_ZERO_ERROR;
        int value = calendar_->get(field, status);
        return U_SUCCESS(status) ? value : 0;
    }
    Fields fields() {
        return {get(UCAL_EXTENDED_YEAR), get(UCAL_MONTH),  get(UCAL_DATE),   get(UCAL_DAY_OF_WEEK),
                get(UCAL_HOUR_OF_DAY),   get(UCAL_MINUTE), get(UCAL_SECOND), get(UCAL_MILLISECOND)};
    }
    // The instant of a wall-clock time; fields out of range carry over (day 0 is
    // the last day of the month before).
    double at(int extendedYear, int month, int day, int hour = 0, int minute = 0, int second = 0,
              UCalendarWallTimeOption skipped = UCAL_WALLTIME_NEXT_VALID,
              UCalendarWallTimeOption repeated = UCAL_WALLTIME_FIRST) {
        calendar_->clear();
        calendar_->setSkippedWallTimeOption(skipped);
        calendar_->setRepeatedWallTimeOption(repeated);
        calendar_->set(UCAL_EXTENDED_YEAR, extendedYear);
        calendar_->set(UCAL_MONTH, month);
        calendar_->set(UCAL_DATE, day);
        calendar_->set(UCAL_HOUR_OF_DAY, hour);
        calendar_->set(UCAL_MINUTE, minute);
        calendar_->set(UCAL_SECOND, second);
        calendar_->set(UCAL_MILLISECOND, 0);
        return time();
    }
    icu::Calendar& icu() { return *calendar_; }

private:
    std::unique_ptr<icu::Calendar> calendar_;
};

Calendar::Calendar(TimeZone timeZone, Locale locale) : timeZone_(std::move(timeZone)), locale_(std::move(locale)) {}

Calendar Calendar::autoupdatingCurrent() {
    return Calendar();
}

Calendar Calendar::current() {
    return Calendar(TimeZone::current(), Locale::current());
}

TimeZone Calendar::timeZone() const {
    return timeZone_ ? *timeZone_ : TimeZone::current();
}

Locale Calendar::locale() const {
    return locale_ ? *locale_ : Locale::current();
}

int Calendar::firstWeekday() const {
    if (firstWeekday_) return *firstWeekday_;
    UErrorCode status = U_ZERO_ERROR;
    return prototype(timeZone(), locale(), std::nullopt)->getFirstDayOfWeek(status);
}

void Calendar::setFirstWeekday(std::optional<int> weekday) {
    if (weekday && (*weekday < 1 || *weekday > 7)) throw std::invalid_argument("first weekday must be 1 … 7");
    firstWeekday_ = weekday;
}

Calendar::Engine Calendar::engine() const {
    return Engine(prototype(timeZone(), locale(), firstWeekday_)->clone());
}

Calendar::DateComponents Calendar::components(Date date) const {
    Engine e = engine();
    double millis = toMillis(date);
    if (!e.setTime(std::floor(millis))) return {};
    DateComponents c;
    c.era = e.get(UCAL_ERA);
    c.year = e.get(UCAL_YEAR);
    c.month = e.get(UCAL_MONTH) + 1;
    c.day = e.get(UCAL_DATE);
    c.weekday = e.get(UCAL_DAY_OF_WEEK);
    c.hour = e.get(UCAL_HOUR_OF_DAY);
    c.minute = e.get(UCAL_MINUTE);
    c.second = e.get(UCAL_SECOND);
    double withinSecond = millis - std::floor(millis / millisPerSecond) * millisPerSecond;
    c.nanosecond = static_cast<std::int64_t>(std::llround(withinSecond * 1e6));
    return c;
}

int Calendar::component(Component component, Date date) const {
    DateComponents c = components(date);
    switch (component) {
        case Component::era:
            return c.era;
        case Component::year:
            return c.year;
        case Component::month:
            return c.month;
        case Component::weekOfYear: {
            Engine e = engine();
            return e.setTime(std::floor(toMillis(date))) ? e.get(UCAL_WEEK_OF_YEAR) : 0;
        }
        case Component::day:
            return c.day;
        case Component::weekday:
            return c.weekday;
        case Component::hour:
            return c.hour;
        case Component::minute:
            return c.minute;
        case Component::second:
            return c.second;
        case Component::nanosecond:
            return static_cast<int>(c.nanosecond);
    }
    return 0;
}

std::optional<Date> Calendar::dateFrom(const DateComponents& c) const {
    Engine e = engine();
    // The extended year counts 1 BC as 0, 2 BC as -1.
    int extendedYear = c.era == 0 ? 1 - c.year : c.year;
    double millis = e.at(extendedYear, c.month - 1, c.day, c.hour, c.minute, c.second, UCAL_WALLTIME_LAST);
    if (std::isnan(millis)) return std::nullopt;
    return fromMillis(millis + static_cast<double>(c.nanosecond) / 1e6);
}

Date Calendar::startOfDay(Date date) const {
    auto day = dateInterval(Component::day, date);
    return day ? day->start() : date;
}

std::optional<DateInterval> Calendar::dateInterval(Component unit, Date date) const {
    Engine e = engine();
    double millis = std::floor(toMillis(date));
    if (!e.setTime(millis)) return std::nullopt;
    Fields f = e.fields();
    double start = 0;
    double next = 0;
    switch (unit) {
        case Component::year:
            start = e.at(f.extendedYear, UCAL_JANUARY, 1);
            next = e.at(f.extendedYear + 1, UCAL_JANUARY, 1);
            break;
        case Component::month:
            start = e.at(f.extendedYear, f.month, 1);
            next = e.at(f.extendedYear, f.month + 1, 1);
            break;
        case Component::weekOfYear: {
            UErrorCode status = U_ZERO_ERROR;
            int back = (f.weekday - e.icu().getFirstDayOfWeek(status) + 7) % 7;
            start = e.at(f.extendedYear, f.month, f.day - back);
            next = e.at(f.extendedYear, f.month, f.day - back + 7);
            break;
        }
        case Component::day:
            start = e.at(f.extendedYear, f.month, f.day);
            next = e.at(f.extendedYear, f.month, f.day + 1);
            break;
        // Below a day, the period is found from the instant itself, so that an hour
        // that occurs twice yields the occurrence the date lies in.
        case Component::hour:
            start = millis - ((f.minute * 60.0 + f.second) * millisPerSecond + f.millisecond);
            next = start + 3600 * millisPerSecond;
            break;
        case Component::minute:
            start = millis - (f.second * millisPerSecond + f.millisecond);
            next = start + 60 * millisPerSecond;
            break;
        case Component::second:
            start = millis - f.millisecond;
            next = start + millisPerSecond;
            break;
        default:
            return std::nullopt;
    }
    if (std::isnan(start) || std::isnan(next) || next < start) return std::nullopt;
    return DateInterval(fromMillis(start), fromMillis(next));
}

std::optional<Date> Calendar::dateByAdding(Component unit, std::int64_t value, Date date) const {
    UCalendarDateFields field;
    switch (unit) {
        case Component::year:
            field = UCAL_YEAR;
            break;
        case Component::month:
            field = UCAL_MONTH;
            break;
        case Component::weekOfYear:
            field = UCAL_WEEK_OF_YEAR;
            break;
        case Component::day:
            field = UCAL_DATE;
            break;
        case Component::hour:
            field = UCAL_HOUR_OF_DAY;
            break;
        case Component::minute:
            field = UCAL_MINUTE;
            break;
        case Component::second:
            field = UCAL_SECOND;
            break;
        default:
            return std::nullopt;
    }
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    Engine e = engine();
    // ICU works in whole milliseconds; what lies below is added back unchanged.
    double millis = toMillis(date);
    double whole = std::floor(millis);
    if (!e.setTime(whole)) return std::nullopt;
    // A clock time the target day skips is read with the offset before the gap.
    e.icu().setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    UErrorCode status = U_ZERO_ERROR;
    e.icu().add(field, static_cast<int32_t>(value), status);
    if (U_FAILURE(status)) return std::nullopt;
    double result = e.time();
    if (std::isnan(result)) return std::nullopt;
    return fromMillis(result) + (date - fromMillis(whole));
}

std::optional<Date> Calendar::dateBySettingHour(int hour, int minute, int second, Date date, MatchingPolicy matching,
                                                RepeatedTimePolicy repeated) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    Engine e = engine();
    if (!e.setTime(std::floor(toMillis(date)))) return std::nullopt;
    Fields f = e.fields();
    UCalendarWallTimeOption skipped = UCAL_WALLTIME_NEXT_VALID;
    switch (matching) {
        case MatchingPolicy::nextTime:
            skipped = UCAL_WALLTIME_NEXT_VALID;
            break;
        case MatchingPolicy::nextTimePreservingSmallerComponents:
            skipped = UCAL_WALLTIME_LAST;
            break;
        case MatchingPolicy::previousTimePreservingSmallerComponents:
            skipped = UCAL_WALLTIME_FIRST;
            break;
        case MatchingPolicy::strict:
            skipped = UCAL_WALLTIME_LAST;
            break;
    }
    double millis = e.at(f.extendedYear, f.month, f.day, hour, minute, second, skipped,
                         repeated == RepeatedTimePolicy::first ? UCAL_WALLTIME_FIRST : UCAL_WALLTIME_LAST);
    if (std::isnan(millis)) return std::nullopt;
    if (matching == MatchingPolicy::strict) {
        // A skipped time reads back as another clock time.
        if (!e.setTime(millis)) return std::nullopt;
        Fields back = e.fields();
        if (back.hour != hour || back.minute != minute || back.second != second) return std::nullopt;
    }
    return fromMillis(millis);
}

std::strong_ordering Calendar::compare(Date a, Date b, Component granularity) const {
    // Weeks compare by their first day.
    if (granularity == Component::weekOfYear) {
        auto weekA = dateInterval(Component::weekOfYear, a);
        auto weekB = dateInterval(Component::weekOfYear, b);
        if (weekA && weekB) {
            a = weekA->start();
            b = weekB->start();
        }
        granularity = Component::day;
    }
    int depth = 6;  // fields compared: year, month, day, hour, minute, second
    switch (granularity) {
        case Component::era:
        case Component::year:
            depth = 1;
            break;
        case Component::month:
            depth = 2;
            break;
        case Component::day:
        case Component::weekday:
            depth = 3;
            break;
        case Component::hour:
            depth = 4;
            break;
        case Component::minute:
            depth = 5;
            break;
        default:
            break;
    }
    Engine e = engine();
    auto key = [&](Date date) {
        std::array<int, 6> fields{};
        if (!e.setTime(std::floor(toMillis(date)))) return fields;
        Fields f = e.fields();
        fields = {f.extendedYear, f.month, f.day, f.hour, f.minute, f.second};
        for (int i = depth; i < 6; ++i) fields[i] = 0;
        return fields;
    };
    return key(a) <=> key(b);
}

bool Calendar::isDateInToday(Date date) const {
    return compare(date, Date::now(), Component::day) == 0;
}

bool Calendar::isDateInYesterday(Date date) const {
    auto yesterday = dateByAdding(Component::day, -1, Date::now());
    return yesterday && compare(date, *yesterday, Component::day) == 0;
}

}  // namespace platform
