#include "watch/screentime/ScreenTimeProperty.hpp"

#include <cmath>
#include <cstdio>

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include "platform/foundation/Locale.hpp"
#include "platform/graphics/Font.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {
namespace {

struct PropertyInfo {
    const char* raw;
    const char* titleSuffix;
    const char* icon;
};

constexpr PropertyInfo kInfo[] = {
    {"screenTime", "ScreenTime", "screentime.screen-time"},
    {"pickups", "Pickups", "screentime.pickups"},
    {"checkingEvery", "CheckingEvery", "screentime.checking-every"},
    {"walkingLife", "WalkingLife", "screentime.walking-life"},
    {"firstPickup", "FirstPickup", "screentime.first-pickup"},
    {"lastPickup", "LastPickup", "screentime.last-pickup"},
    {"bestBreak", "BestDetox", "screentime.best-break"},
    {"continuouslyUsage", "ContinuousUse", "screentime.continuously-usage"},
    {"indoorLife", "StationaryLife", "screentime.indoor-life"},
    {"sleepTime", "SleepTime", "screentime.sleep-time"},
};

}  // namespace

const std::array<ScreenTimeProperty, 10>& ScreenTimeProperty::allCases() {
    static const std::array<ScreenTimeProperty, 10> cases{screenTime,  pickups,    checkingEvery, walkingLife,
                                                          firstPickup, lastPickup, bestBreak,     continuouslyUsage,
                                                          indoorLife,  sleepTime};
    return cases;
}

std::optional<ScreenTimeProperty> ScreenTimeProperty::fromRawValue(std::string_view rawValue) {
    for (auto property : allCases())
        if (rawValue == property.rawValue()) return property;
    return std::nullopt;
}

const char* ScreenTimeProperty::rawValue() const {
    return kInfo[value_].raw;
}

std::string ScreenTimeProperty::titleKey() const {
    return std::string("ScreenTimeDataType.") + kInfo[value_].titleSuffix;
}

std::string ScreenTimeProperty::title() const {
    return watchLocalized(titleKey());
}

std::string ScreenTimeProperty::icon() const {
    return kInfo[value_].icon;
}

std::string ScreenTimeProperty::icon36() const {
    return icon() + ".36";
}

platform::Text ScreenTimeValue::valueText(double valueFontSize, double unitFontSize) const {
    using platform::Font;
    using platform::Text;
    Font valueFont = Font::systemFont(valueFontSize, Font::Weight::semibold, Font::Design::rounded);
    Font unitFont = Font::systemFont(unitFontSize, Font::Weight::medium, Font::Design::rounded);
    if (!value_) return Text::localized("--").font(valueFont);
    auto number = [&](long long n) {
        return Text::localized("%lld", {Text::verbatim(std::to_string(n))}).font(valueFont);
    };
    switch (kind_) {
        case Kind::times:
            return number(static_cast<long long>(*count_));
        case Kind::timeInterval: {
            double s = *value_;
            double hours = std::trunc(s / 3600);
            double minutes = std::trunc((s - 3600 * hours) / 60);
            std::optional<Text> text;
            auto append = [&](const Text& part) { text = text ? *text + part : part; };
            if (hours >= 1) {
                append(number(static_cast<long long>(hours)));
                append(Text::localized("h").font(unitFont));
            }
            if (minutes >= 0) {
                append(number(static_cast<long long>(minutes)));
                append(Text::localized("m").font(unitFont));
            }
            return text.value_or(Text::verbatim("").font(valueFont));
        }
        case Kind::dateOffset: {
            double s = *value_;
            if (s < 0) s += 86400;
            long long minutesOfDay = std::llround(s / 60);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", minutesOfDay / 60, minutesOfDay % 60);
            return Text::verbatim(buffer).font(valueFont);
        }
    }
    return Text::localized("--").font(valueFont);
}

ScreenTimeValue value(const ScreenTimeData& day, ScreenTimeProperty property) {
    auto offset = [&](const std::optional<platform::Date>& date) -> std::optional<double> {
        if (!date) return std::nullopt;
        return date->timeIntervalSince(day.startOfDay);
    };
    switch (property) {
        case ScreenTimeProperty::screenTime:
            return ScreenTimeValue::timeInterval(day.screenTime);
        case ScreenTimeProperty::pickups:
            return ScreenTimeValue::times(day.pickupTimes);
        case ScreenTimeProperty::checkingEvery:
            return ScreenTimeValue::timeInterval(day.checkingEvery);
        case ScreenTimeProperty::walkingLife:
            return ScreenTimeValue::timeInterval(day.walkingLife);
        case ScreenTimeProperty::firstPickup:
            return ScreenTimeValue::dateOffset(offset(day.firstPickupDate));
        case ScreenTimeProperty::lastPickup:
            return ScreenTimeValue::dateOffset(offset(day.lastPickupDate));
        case ScreenTimeProperty::bestBreak:
            return ScreenTimeValue::timeInterval(day.bestBreak);
        case ScreenTimeProperty::continuouslyUsage:
            return ScreenTimeValue::timeInterval(day.continuouslyUsage);
        case ScreenTimeProperty::indoorLife:
            return ScreenTimeValue::timeInterval(day.indoorLife());
        case ScreenTimeProperty::sleepTime:
            return ScreenTimeValue::timeInterval(day.sleepTime);
    }
    return ScreenTimeValue::timeInterval(std::nullopt);
}

ScreenTimeValue valueType(ScreenTimeProperty property) {
    switch (property) {
        case ScreenTimeProperty::pickups:
            return ScreenTimeValue::times(std::nullopt);
        case ScreenTimeProperty::firstPickup:
        case ScreenTimeProperty::lastPickup:
            return ScreenTimeValue::dateOffset(std::nullopt);
        default:
            return ScreenTimeValue::timeInterval(std::nullopt);
    }
}

std::optional<ScreenTimeValue> averageValue(ScreenTimeProperty property, const std::vector<ScreenTimeData>& days) {
    if (days.empty()) return std::nullopt;
    double sum = 0;
    long long count = 0;
    for (const auto& day : days)
        if (auto v = value(day, property).cgFloat()) {
            sum += *v;
            ++count;
        }
    switch (valueType(property).kind()) {
        case ScreenTimeValue::Kind::timeInterval:
            return ScreenTimeValue::timeInterval(count > 0 ? sum / static_cast<double>(count) : 0.0);
        case ScreenTimeValue::Kind::times:
            return ScreenTimeValue::times(count > 0 ? std::llround(sum / static_cast<double>(count)) : 0);
        case ScreenTimeValue::Kind::dateOffset:
            if (count == 0) return ScreenTimeValue::dateOffset(std::nullopt);
            return ScreenTimeValue::dateOffset(sum / static_cast<double>(count));
    }
    return std::nullopt;
}

std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> valueRangs(ScreenTimeProperty property,
                                                                      const std::vector<ScreenTimeData>& days) {
    std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> range;
    for (const auto& day : days) {
        ScreenTimeValue v = value(day, property);
        if (!v.cgFloat()) continue;
        if (!range) {
            range = std::make_pair(v, v);
            continue;
        }
        if (*v.cgFloat() < *range->first.cgFloat()) range->first = v;
        if (*v.cgFloat() > *range->second.cgFloat()) range->second = v;
    }
    return range;
}

std::optional<ScreenTimeValue> limitValue(ScreenTimeProperty property) {
    auto& settings = WatchDatabase::shared().settings();
    if (property == ScreenTimeProperty::screenTime)
        return ScreenTimeValue::timeInterval(settings.screenTimeGoal.wrappedValue());
    if (property == ScreenTimeProperty::pickups) return ScreenTimeValue::times(settings.pickupGoal.wrappedValue());
    return std::nullopt;
}

std::string timeOfDayText(double seconds, bool using24HoursFormat) {
    if (!std::isfinite(seconds)) seconds = 0;
    // Clock seconds of the day itself: no daylight-saving shift, wrapped into one day.
    long long s = static_cast<long long>(std::floor(seconds));
    s = ((s % 86400) + 86400) % 86400;
    int hour = static_cast<int>(s / 3600), minute = static_cast<int>(s % 3600 / 60);
    char buffer[32];
    if (using24HoursFormat) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%d:%02d", hour % 12 == 0 ? 12 : hour % 12, minute);
    std::string text = buffer;
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(platform::Locale::current().identifier().c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* amPm = U_SUCCESS(status) ? symbols.getAmPmStrings(count) : nullptr;
    std::string symbol = hour < 12 ? "AM" : "PM";
    if (amPm && count == 2) {
        symbol.clear();
        amPm[hour < 12 ? 0 : 1].toUTF8String(symbol);
    }
    return text + symbol;
}

}  // namespace dorvane
