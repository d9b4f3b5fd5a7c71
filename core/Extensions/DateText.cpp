#include "core/Extensions/DateText.hpp"

#include <cstdint>

#include "core/Extensions/DateHelpers.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "shared/Localization.hpp"

namespace dorvane {
namespace {

using platform::Date;

std::string withPattern(Date date, const std::string& pattern) {
    return sharedDateFormatter().string(date, pattern);
}

std::string withTemplate(Date date, const std::string& dateTemplate) {
    return sharedDateFormatter().stringFromTemplate(date, dateTemplate);
}

// Characters, not bytes: the locale's digits need not be ASCII (Arabic-Indic in ar_EG).
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

// Follows the current locale but keeps UTC, where every day has 24 hours: a bare
// clock time is written from the first day of 1970 there.
platform::DateFormatter& clockTimeFormatter() {
    static platform::DateFormatter* formatter = [] {
        auto* made = new platform::DateFormatter;
        made->setTimeZone(platform::TimeZone("UTC"));
        return made;
    }();
    return *formatter;
}

}  // namespace

platform::DateFormatter& sharedDateFormatter() {
    // Locale and zone left unset: the formatter follows the current ones.
    static platform::DateFormatter formatter;
    return formatter;
}

std::string getTimeString(Date date, bool using24HoursFormat) {
    if (using24HoursFormat) return platform::formatChecked("%02d:%02d", {hour(date), minute(date)});
    std::string marker = hour(date) <= 5 ? localized("DateTime.EarlyAM") : withPattern(date, "a");
    return withPattern(date, "h:mm") + marker;
}

std::string getTimeString(int hour, int minute, bool using24HoursFormat) {
    if (using24HoursFormat) return platform::formatChecked("%02d:%02d", {hour, minute});
    Date clock = Date::fromUnix(hour * 3600.0 + minute * 60.0);
    std::string marker = hour <= 5 ? localized("DateTime.EarlyAM") : clockTimeFormatter().string(clock, "a");
    return clockTimeFormatter().string(clock, "h:mm") + marker;
}

std::string getHourString(Date date, bool using24HoursFormat) {
    std::string text = withPattern(date, using24HoursFormat ? "HH" : "h");
    return characterCount(text) == 1 ? "0" + text : text;
}

std::string getMinString(Date date) {
    return withPattern(date, "mm");
}
std::string getSecondString(Date date) {
    return withPattern(date, "ss");
}
std::string getDateAndMonthString(Date date) {
    return withTemplate(date, "dMMM");
}
std::string getDateAndMonthAndYearString(Date date) {
    return withTemplate(date, "MMM d, yyyy");
}
std::string getMonthAbbreviationAndYearString(Date date) {
    return withTemplate(date, "MMM, yyyy");
}
std::string getDateString(Date date) {
    return getDateAndMonthString(date) + ", " + withPattern(date, "EEEE");
}
std::string getShortDateString(Date date) {
    return getDateAndMonthString(date) + ", " + withPattern(date, "E");
}
std::string getMonthAbbreviationString(Date date) {
    return withPattern(date, "MMM");
}
std::string getDateInMonthString(Date date) {
    return withPattern(date, "d");
}
std::string getWeekdayString(Date date) {
    return withPattern(date, "EEEE");
}
std::string getShortWeekdayString(Date date) {
    return withPattern(date, "E");
}

std::string getWeekdayAbbreviationString(Date date) {
    return isTodayInCurrentRegion(date) ? localized("DateTime.Today") : withPattern(date, "E");
}

std::string getDebugString(Date date) {
    return withPattern(date, "yyyy-MM-dd'T'HH:mm:ssZ");
}

}  // namespace dorvane
