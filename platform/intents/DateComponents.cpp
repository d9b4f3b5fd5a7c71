#include "platform/intents/DateComponents.hpp"

#include <cstdio>
#include <stdexcept>

namespace platform {

DateComponents DateComponents::of(Date date, const Calendar& calendar) {
    auto fields = calendar.components(date);
    DateComponents components;
    components.calendar = calendar;
    components.year = fields.year;
    components.month = fields.month;
    components.day = fields.day;
    components.hour = fields.hour;
    components.minute = fields.minute;
    components.second = fields.second;
    return components;
}

std::optional<Date> DateComponents::date() const {
    if (!calendar || !year || !month || !day) return std::nullopt;
    Calendar::DateComponents fields;
    fields.year = *year;
    fields.month = *month;
    fields.day = *day;
    fields.hour = hour.value_or(0);
    fields.minute = minute.value_or(0);
    fields.second = second.value_or(0);
    return calendar->dateFrom(fields);
}

namespace {
std::string field(const std::optional<int>& value, const char* format) {
    if (!value) return "?";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, *value);
    return buffer;
}
}  // namespace

std::string DateComponents::description() const {
    std::string text = field(year, "%04d") + "-" + field(month, "%02d") + "-" + field(day, "%02d") + " " +
                       field(hour, "%02d") + ":" + field(minute, "%02d") + ":" + field(second, "%02d");
    return text + " " + (calendar ? calendar->timeZone().identifier() : std::string("(no calendar)"));
}

PlistDictionary DateComponents::archive() const {
    PlistDictionary archive{{"$class", "NSDateComponents"}};
    if (calendar) {
        archive["calendar.timeZone"] = calendar->timeZone().identifier();
        archive["calendar.locale"] = calendar->locale().identifier();
    }
    auto put = [&archive](const char* name, const std::optional<int>& value) {
        if (value) archive[name] = *value;
    };
    put("year", year);
    put("month", month);
    put("day", day);
    put("hour", hour);
    put("minute", minute);
    put("second", second);
    return archive;
}

DateComponents DateComponents::fromArchive(const PlistDictionary& archive) {
    auto text = [&archive](const char* name) -> const std::string* {
        auto found = archive.find(name);
        return found == archive.end() ? nullptr : found->second.stringValue();
    };
    if (auto className = text("$class"); !className || *className != "NSDateComponents")
        throw std::runtime_error("not archived date components");
    DateComponents components;
    const std::string* zone = text("calendar.timeZone");
    const std::string* locale = text("calendar.locale");
    if (zone && locale) components.calendar = Calendar(TimeZone(*zone), Locale(*locale));
    auto get = [&archive](const char* name) -> std::optional<int> {
        auto found = archive.find(name);
        if (found == archive.end()) return std::nullopt;
        auto value = found->second.integerValue();
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            throw std::runtime_error(std::string("date components: bad field ") + name);
        return static_cast<int>(*value);
    };
    components.year = get("year");
    components.month = get("month");
    components.day = get("day");
    components.hour = get("hour");
    components.minute = get("minute");
    components.second = get("second");
    return components;
}

bool DateComponents::operator==(const DateComponents& other) const {
    auto sameCalendar = [](const std::optional<Calendar>& a, const std::optional<Calendar>& b) {
        if (!a || !b) return !a && !b;
        return a->timeZone() == b->timeZone() && a->locale() == b->locale();
    };
    return sameCalendar(calendar, other.calendar) && year == other.year && month == other.month && day == other.day &&
           hour == other.hour && minute == other.minute && second == other.second;
}

}  // namespace platform
