#pragma once
// The watch's one type rule for property-list values from the phone and the
// preferences: a Boolean is never a number, an Int is only an integer, a Double
// is any finite number (integer or real). A number that is not finite reads as
// absent, so it falls back to the reader's default. Plain functions, any thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace dorvane::watchvalues {

std::optional<bool> readBool(const platform::PropertyList& value);
std::optional<std::int64_t> readInt(const platform::PropertyList& value);
std::optional<double> readDouble(const platform::PropertyList& value);
std::optional<std::string> readString(const platform::PropertyList& value);
std::optional<platform::Date> readDate(const platform::PropertyList& value);
std::optional<platform::Data> readData(const platform::PropertyList& value);

// The entry under key of a dictionary, or none.
const platform::PropertyList* entry(const platform::PlistDictionary& dictionary, const std::string& key);

// Seconds as a whole number: truncated toward zero, saturating at the bounds of a
// 64-bit integer; NaN gives 0. The one conversion every watch text uses.
std::int64_t wholeSeconds(double seconds);

}  // namespace dorvane::watchvalues
