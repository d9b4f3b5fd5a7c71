#include "platform/foundation/Locale.hpp"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {
std::mutex regionMutex;
std::optional<Locale> currentLocale;
std::optional<TimeZone> currentZone;

std::string localeFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        text = text.substr(0, text.find_first_of(".@"));
        if (text == "C" || text == "POSIX" || text.empty()) return "en_US";
        return text;
    }
    return "en_US";
}

bool isKnownZone(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    return zone && *zone != icu::TimeZone::getUnknown();
}
}  // namespace

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

Locale Locale::current() {
    std::lock_guard lock(regionMutex);
    if (currentLocale) return *currentLocale;
    return Locale(localeFromEnvironment());
}

void Locale::setCurrent(std::optional<Locale> locale) {
    std::lock_guard lock(regionMutex);
    currentLocale = std::move(locale);
}

std::optional<std::string> Locale::dateFormatFromTemplate(const std::string& skeleton, const Locale& locale) {
    // Making a pattern generator loads the locale's data (about a millisecond);
    // answers are kept per locale and template for the life of the process.
    static std::mutex cacheMutex;
    static std::map<std::pair<std::string, std::string>, std::optional<std::string>> cache;
    auto key = std::make_pair(locale.identifier(), skeleton);
    {
        std::lock_guard lock(cacheMutex);
        if (auto found = cache.find(key); found != cache.end()) return found->second;
    }
    std::optional<std::string> result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
    if (U_SUCCESS(status) && generator) {
        icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
        if (U_SUCCESS(status) && !pattern.isEmpty()) pattern.toUTF8String(result.emplace());
    }
    std::lock_guard lock(cacheMutex);
    cache.emplace(key, result);
    return result;
}

TimeZone::TimeZone(std::string identifier) : identifier_(std::move(identifier)) {
    if (!isKnownZone(identifier_)) throw std::invalid_argument("unknown time zone: " + identifier_);
}

TimeZone TimeZone::current() {
    std::lock_guard lock(regionMutex);
    if (currentZone) return *currentZone;
    const char* tz = std::getenv("TZ");
    std::string identifier = tz && *tz ? std::string(tz[0] == ':' ? tz + 1 : tz) : "UTC";
    // Checking a zone name with ICU costs microseconds and calendars ask on every
    // operation: the last answer is kept for as long as TZ says the same.
    static std::optional<std::pair<std::string, TimeZone>> fromEnvironment;
    if (!fromEnvironment || fromEnvironment->first != identifier) {
        fromEnvironment.emplace(identifier, TimeZone(isKnownZone(identifier) ? identifier : "UTC"));
    }
    return fromEnvironment->second;
}

void TimeZone::setCurrent(std::optional<TimeZone> zone) {
    std::lock_guard lock(regionMutex);
    currentZone = std::move(zone);
}

}  // namespace platform
