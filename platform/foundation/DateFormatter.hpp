#pragma once
// A date formatter on ICU: a date pattern ("HH:mm", "EEEE") or a pattern made from
// a template ("dMMM") for the formatter's locale, applied in its time zone with the
// Gregorian calendar. Without a locale or zone of its own it follows
// Locale::current() and TimeZone::current() as they change.
// Thread-safe: one object may be shared; each member takes the object's lock, and
// string(date, pattern) sets the pattern and formats as one step.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/Locale.hpp"

namespace platform {

class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // None: follow the current one.
    void setLocale(std::optional<Locale> locale);
    void setTimeZone(std::optional<TimeZone> timeZone);
    Locale locale() const;  // the one in effect now
    TimeZone timeZone() const;

    // An ICU pattern; quoted text stays literal ("yyyy-MM-dd'T'HH:mm:ssZ").
    void setDateFormat(std::string pattern);
    std::string dateFormat() const;
    // The locale's pattern for a template, as Locale::dateFormatFromTemplate gives
    // it; an empty pattern when ICU has none.
    void setLocalizedDateFormatFromTemplate(const std::string& dateTemplate);

    // The date in the current pattern. An empty pattern gives an empty text.
    std::string string(Date date) const;
    // Sets the pattern, then formats, under one lock.
    std::string string(Date date, const std::string& pattern);
    // Sets the pattern made from the template, then formats, under one lock.
    std::string stringFromTemplate(Date date, const std::string& dateTemplate);

private:
    class Engine;
    std::string formatLocked(Date date) const;  // REQUIRES: mutex_ held

    mutable std::mutex mutex_;
    std::optional<Locale> locale_;
    std::optional<TimeZone> timeZone_;
    std::string pattern_;
    mutable std::unique_ptr<Engine> engine_;  // rebuilt when the effective locale or zone changes
};

}  // namespace platform
