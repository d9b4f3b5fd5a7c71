/*
 * Implements the accessors of the two date-range option objects over the INObject's property
 * storage, under the keys dateRange, tagName, tagID, dataName and dataID. Strings pass through the
 * text and stored helpers. The date range is stored as a long long integer so that dateRangeOf can
 * read it back with integerValue.
 */
#include "core/Intents/IntentOptionObjects.hpp"

namespace dorvane {

namespace {
std::optional<std::string> text(const platform::PropertyList* value) {
    // A missing property and one holding a non-string both read as none.
    if (value && value->stringValue()) return *value->stringValue();
    return std::nullopt;
}
std::optional<platform::PropertyList> stored(const std::optional<std::string>& value) {
    // None is passed on to setProperty unchanged.
    if (value) return platform::PropertyList(*value);
    return std::nullopt;
}
DateRange dateRangeOf(const platform::PropertyList* value) {
    if (value)
        if (auto raw = value->integerValue()) return static_cast<DateRange>(*raw);
    // A missing property or a non-integer value falls back to DateRange::unknown.
    return DateRange::unknown;
}
}  // namespace

DateRange FocusWidgetTagWithDateRange::dateRange() const {
    return dateRangeOf(property("dateRange"));
}
void FocusWidgetTagWithDateRange::setDateRange(DateRange dateRange) {
    // Stores the enum's raw value widened to long long, the integer form that dateRangeOf reads.
    setProperty("dateRange", platform::PropertyList(static_cast<long long>(rawValue(dateRange))));
}
std::optional<std::string> FocusWidgetTagWithDateRange::tagName() const {
    return text(property("tagName"));
}
void FocusWidgetTagWithDateRange::setTagName(const std::optional<std::string>& tagName) {
    setProperty("tagName", stored(tagName));
}
std::optional<std::string> FocusWidgetTagWithDateRange::tagID() const {
    return text(property("tagID"));
}
void FocusWidgetTagWithDateRange::setTagID(const std::optional<std::string>& tagID) {
    setProperty("tagID", stored(tagID));
}

DateRange ScreenTimeWidgetDataTypeWithDateRange::dateRange() const {
    return dateRangeOf(property("dateRange"));
}
void ScreenTimeWidgetDataTypeWithDateRange::setDateRange(DateRange dateRange) {
    // Same integer storage as the focus tag's date range, under the same key.
    setProperty("dateRange", platform::PropertyList(static_cast<long long>(rawValue(dateRange))));
}
std::optional<std::string> ScreenTimeWidgetDataTypeWithDateRange::dataName() const {
    return text(property("dataName"));
}
void ScreenTimeWidgetDataTypeWithDateRange::setDataName(const std::optional<std::string>& dataName) {
    setProperty("dataName", stored(dataName));
}
std::optional<std::string> ScreenTimeWidgetDataTypeWithDateRange::dataID() const {
    return text(property("dataID"));
}
void ScreenTimeWidgetDataTypeWithDateRange::setDataID(const std::optional<std::string>& dataID) {
    setProperty("dataID", stored(dataID));
}

}  // namespace dorvane
