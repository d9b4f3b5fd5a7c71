#pragma once
// Date components as intents carry them (a start or an end that a person spoke
// or typed): fields that may each be unset, and the calendar they are meant in.
// They denote a date only with a calendar and a year, month and day; unset clock
// fields count as 0. Plain value.
#include <optional>
#include <string>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace platform {

class DateComponents {
public:
    std::optional<Calendar> calendar;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;

    // Every field of the date in that calendar, down to the second.
    static DateComponents of(Date date, const Calendar& calendar);

    // The date the components denote in their calendar; none without a calendar,
    // without a year, month or day, or when the calendar cannot hold them.
    std::optional<Date> date() const;

    // "2026-11-20 09:00:00 Europe/Berlin"; unset fields as "?", no calendar as "(no calendar)".
    std::string description() const;

    // The archived form: the set fields by name, and the calendar as its time zone
    // and locale identifiers. fromArchive throws std::runtime_error for another form.
    PlistDictionary archive() const;
    static DateComponents fromArchive(const PlistDictionary& archive);

    bool operator==(const DateComponents& other) const;
};

}  // namespace platform
