/*
 * Implements the watch's type rule over the platform's property-list accessors. Each reader asks
 * the value for exactly one kind. Only the Double and Date readers add checks: they widen integers
 * and reject non-finite numbers. entry and wholeSeconds are the lookup and the seconds conversion
 * that other code builds on.
 */
#include "watch/store/PropertyValues.hpp"

#include <cmath>
#include <limits>

namespace dorvane::watchvalues {

std::optional<bool> readBool(const platform::PropertyList& value) {
    return value.boolValue();
}

std::optional<std::int64_t> readInt(const platform::PropertyList& value) {
    return value.integerValue();
}

std::optional<double> readDouble(const platform::PropertyList& value) {
    std::optional<double> number = value.realValue();
    if (!number) {
        // An integer entry widens, so 60 reads as 60.0; integers past 2^53 lose precision in the
        // conversion.
        if (auto integer = value.integerValue()) number = static_cast<double>(*integer);
    }
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<std::string> readString(const platform::PropertyList& value) {
    if (const std::string* text = value.stringValue()) return *text;
    return std::nullopt;
}

std::optional<platform::Date> readDate(const platform::PropertyList& value) {
    auto date = value.dateValue();
    // A date whose interval is infinite or NaN reads as absent, like a bad number.
    if (!date || !std::isfinite(date->timeIntervalSinceReferenceDate())) return std::nullopt;
    return date;
}

std::optional<platform::Data> readData(const platform::PropertyList& value) {
    if (const platform::Data* data = value.dataValue()) return *data;
    return std::nullopt;
}

const platform::PropertyList* entry(const platform::PlistDictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

std::int64_t wholeSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double limit = 9223372036854775808.0;
    // The range is checked before the cast because casting an out-of-range double to int64 is
    // undefined. For example, 1e19 gives the int64 maximum and 59.9 truncates to 59.
    if (seconds >= limit) return std::numeric_limits<std::int64_t>::max();
    if (seconds <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(seconds);
}

}  // namespace dorvane::watchvalues
