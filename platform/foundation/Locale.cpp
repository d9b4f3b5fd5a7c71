#include "platform/foundation/Locale.hpp"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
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
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
    if (U_FAILURE(status) || !generator) return std::nullopt;
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    if (U_FAILURE(status) || pattern.isEmpty()) return std::nullopt;
    std::string result;
    pattern.toUTF8String(result);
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
    if (!isKnownZone(identifier)) identifier = "UTC";
    return TimeZone(identifier);
}

void TimeZone::setCurrent(std::optional<TimeZone> zone) {
    std::lock_guard lock(regionMutex);
    currentZone = std::move(zone);
}

}  // namespace platform
