#pragma once
// A region: the calendar, time zone and locale in which calendar questions are
// answered (where a day, week, month or year starts and ends, adding days,
// setting a clock time, today and yesterday). `Date.defaultRegion` is the one
// process-wide region every calendar computation of the system runs in.
// DateRegion is a plain value; defaultRegion()/setDefaultRegion() are thread-safe.
#include <functional>
#include <optional>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/Locale.hpp"

namespace dorvane {

class DateRegion {
public:
    enum class Period { day, week, month, year };

    // The calendar's own zone and locale; weeks start on the calendar's first weekday.
    explicit DateRegion(platform::Calendar calendar) : calendar_(std::move(calendar)) {}
    // The calendar set to this zone and locale.
    DateRegion(platform::Calendar calendar, platform::TimeZone timeZone, platform::Locale locale);

    // The auto-updating current calendar, time zone and locale: follows
    // TimeZone::current() and Locale::current() as tests or the host change them.
    // This is also the region the date library uses where a caller gives none.
    static DateRegion current();

    // `Date.defaultRegion`: made on first use as current(); a copy is returned.
    // Nothing in the system replaces it; an embedding host may.
    static DateRegion defaultRegion();
    static void setDefaultRegion(DateRegion region);
    // Changes the process-wide region in place, under its lock.
    static void modifyDefaultRegion(const std::function<void(DateRegion&)>& change);

    const platform::Calendar& calendar() const { return calendar_; }
    platform::Calendar& calendar() { return calendar_; }
    platform::TimeZone timeZone() const { return calendar_.timeZone(); }
    platform::Locale locale() const { return calendar_.locale(); }

    // The first instant of the period containing date (weeks start on the
    // calendar's first weekday).
    platform::Date dateAtStartOf(Period period, platform::Date date) const;
    // The last instant of the period: one millisecond before the next period's start.
    platform::Date dateAtEndOf(Period period, platform::Date date) const;
    // Calendar days added, the clock time kept (see Calendar::dateByAdding); the
    // date itself when the calendar cannot represent the result.
    platform::Date addingDays(platform::Date date, std::int64_t days) const;
    // The clock time on the date's day, or none (see Calendar::dateBySettingHour).
    std::optional<platform::Date> dateBySetting(int hour, int minute, int second, platform::Date date,
                                                platform::Calendar::MatchingPolicy matching,
                                                platform::Calendar::RepeatedTimePolicy repeated) const;
    platform::Calendar::DateComponents components(platform::Date date) const { return calendar_.components(date); }
    bool isToday(platform::Date date) const { return calendar_.isDateInToday(date); }
    bool isYesterday(platform::Date date) const { return calendar_.isDateInYesterday(date); }

    // How far the end of a period lies before the next period's start.
    static constexpr double endOffset = 0.001;

private:
    platform::Calendar calendar_;
};

}  // namespace dorvane
