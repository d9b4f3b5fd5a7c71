/*
 * Formats dates through a cached ICU SimpleDateFormat kept behind the formatter's mutex. Setters
 * only record the locale, zone or pattern. Each format call works out the effective locale and
 * zone (its own or the current ones), rebuilds the Engine when either differs from the one it was
 * built for, and lets the Engine apply the pattern only when it changed since its last use. The
 * calls that take a pattern or template assign it and format in one locked step, so another
 * thread's pattern cannot come between them.
 */
#include "platform/foundation/DateFormatter.hpp"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

namespace platform {

// The ICU formatter with the locale and zone it was made for. ICU formatters are
// not safe for concurrent use; the owner's lock covers every use.
class DateFormatter::Engine {
public:
    // When building the formatter or calendar fails, format_ stays empty, so every later format()
    // returns an empty string instead of throwing. The Engine is still cached for this locale and
    // zone.
    Engine(const Locale& locale, const TimeZone& zone) : locale_(locale), zone_(zone) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale icuLocale(locale.identifier().c_str());
        // Built with an empty pattern; the real pattern is applied lazily in format().
        format_ = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), icuLocale, status);
        if (U_FAILURE(status)) {
            format_.reset();
            return;
        }
        // Gregorian whatever the locale's default calendar (fa_IR would be Persian).
        auto* calendar = new icu::GregorianCalendar(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())), icuLocale, status);
        // The calendar is deleted here because ownership passes to the formatter only at
        // adoptCalendar below.
        if (U_FAILURE(status)) {
            delete calendar;
            format_.reset();
            return;
        }
        calendar->setGregorianChange(-184303902528000000.0, status);  // proleptic, as Calendar
        format_->adoptCalendar(calendar);
    }

    bool matches(const Locale& locale, const TimeZone& zone) const { return locale == locale_ && zone == zone_; }

    std::string format(Date date, const std::string& pattern) {
        // A failed engine, an empty pattern or a NaN date gives an empty string.
        if (!format_ || pattern.empty() || std::isnan(date.timeIntervalSinceReferenceDate())) return "";
        // applied_ starts empty and an empty pattern returned above, so the first non-empty
        // pattern is always applied.
        if (pattern != applied_) {
            format_->applyPattern(icu::UnicodeString::fromUTF8(pattern));
            applied_ = pattern;
        }
        icu::UnicodeString text;
        // ICU counts milliseconds since 1970, so a Date of 0 (2001-01-01) is passed as
        // 978307200000.
        format_->format(date.timeIntervalSince1970() * 1000.0, text);
        std::string result;
        text.toUTF8String(result);
        return result;
    }

private:
    Locale locale_;
    TimeZone zone_;
    std::unique_ptr<icu::SimpleDateFormat> format_;
    // The last pattern given to applyPattern, compared on each call to skip re-parsing an
    // unchanged pattern.
    std::string applied_;
};

DateFormatter::DateFormatter() = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setLocale(std::optional<Locale> locale) {
    std::lock_guard lock(mutex_);
    locale_ = std::move(locale);
}

void DateFormatter::setTimeZone(std::optional<TimeZone> timeZone) {
    std::lock_guard lock(mutex_);
    timeZone_ = std::move(timeZone);
}

Locale DateFormatter::locale() const {
    std::lock_guard lock(mutex_);
    // An unset locale is resolved at each call, so the answer follows later changes to
    // Locale::current().
    return locale_ ? *locale_ : Locale::current();
}

TimeZone DateFormatter::timeZone() const {
    std::lock_guard lock(mutex_);
    return timeZone_ ? *timeZone_ : TimeZone::current();
}

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(mutex_);
    pattern_ = std::move(pattern);
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(mutex_);
    return pattern_;
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& dateTemplate) {
    std::lock_guard lock(mutex_);
    // The template is resolved once, against the locale in effect now, and a later locale change
    // does not redo it. A template ICU cannot resolve leaves an empty pattern, and formatting then
    // gives empty text.
    pattern_ = Locale::dateFormatFromTemplate(dateTemplate, locale_ ? *locale_ : Locale::current()).value_or("");
}

std::string DateFormatter::string(Date date) const {
    std::lock_guard lock(mutex_);
    return formatLocked(date);
}

std::string DateFormatter::string(Date date, const std::string& pattern) {
    std::lock_guard lock(mutex_);
    // The pattern stays set after the call, so a later string(date) uses it too.
    pattern_ = pattern;
    return formatLocked(date);
}

std::string DateFormatter::stringFromTemplate(Date date, const std::string& dateTemplate) {
    std::lock_guard lock(mutex_);
    pattern_ = Locale::dateFormatFromTemplate(dateTemplate, locale_ ? *locale_ : Locale::current()).value_or("");
    return formatLocked(date);
}

std::string DateFormatter::formatLocked(Date date) const {
    Locale locale = locale_ ? *locale_ : Locale::current();
    TimeZone zone = timeZone_ ? *timeZone_ : TimeZone::current();
    // Comparing against the Engine's stored locale and zone also catches changes in the current
    // locale or zone when no setter was called. engine_ is mutable so this const path can rebuild
    // it under the lock.
    if (!engine_ || !engine_->matches(locale, zone)) engine_ = std::make_unique<Engine>(locale, zone);
    return engine_->format(date, pattern_);
}

}  // namespace platform
