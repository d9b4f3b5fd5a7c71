#pragma once
// The option objects of the intent definition: what a person picks for a tag or
// a screen-time figure in an intent. Each carries the framework's identifier,
// display string and pronunciation hint; the two date-range kinds keep their
// extra fields in the object's property storage. The watch build leaves out the
// lock-screen kinds. Plain values.
#include <optional>
#include <string>

#include "core/Intents/IntentEnums.hpp"
#include "platform/intents/INObject.hpp"

namespace dorvane {

// The constructors every option class shares, made for the class itself.
template <class Self>
class IntentOptionObject : public platform::INObject {
public:
    IntentOptionObject(std::optional<std::string> identifier, std::string displayString,
                       std::optional<std::string> pronunciationHint = std::nullopt)
        : INObject(Self::objectClassName, std::move(identifier), std::move(displayString),
                   std::move(pronunciationHint)) {}
    // An object read back from an intent's storage or a resolution result.
    explicit IntentOptionObject(const platform::INObject& stored) : INObject(Self::objectClassName, stored) {}
};

class FocusWidgetTagWithDateRange;
class ScreenTimeWidgetDataTypeWithDateRange;

// A focus tag of a Siri intent: identifier the tag's id, display its title.
class IntentTag : public IntentOptionObject<IntentTag> {
public:
    static constexpr const char* objectClassName = "IntentTag";
    static constexpr const char* resolutionResultClassName = "IntentTagResolutionResult";
    using IntentOptionObject::IntentOptionObject;
};

// A focus tag of a focus widget, or the all-tags choice.
class FocusWidgetTag : public IntentOptionObject<FocusWidgetTag> {
public:
    static constexpr const char* objectClassName = "FocusWidgetTag";
    static constexpr const char* resolutionResultClassName = "FocusWidgetTagResolutionResult";
    using IntentOptionObject::IntentOptionObject;

    // The all-tags option: identifier "total", display the text of "Focus.Tag.All";
    // made once per process on first use, in the language of that moment.
    static const FocusWidgetTag& totalTag();
    // The chart option of this tag over a week or a month.
    FocusWidgetTagWithDateRange withDateRange(DateRange dateRange) const;
};

// A focus tag over a week or a month, for the focus-of-days chart.
class FocusWidgetTagWithDateRange : public IntentOptionObject<FocusWidgetTagWithDateRange> {
public:
    static constexpr const char* objectClassName = "FocusWidgetTagWithDateRange";
    static constexpr const char* resolutionResultClassName = "FocusWidgetTagWithDateRangeResolutionResult";
    using IntentOptionObject::IntentOptionObject;

    DateRange dateRange() const;  // 0 when never set
    void setDateRange(DateRange dateRange);
    std::optional<std::string> tagName() const;
    void setTagName(const std::optional<std::string>& tagName);
    std::optional<std::string> tagID() const;
    void setTagID(const std::optional<std::string>& tagID);

    // The tag the chart option was made from: identifier tagID, display tagName or "".
    FocusWidgetTag tag() const;
};

// One screen-time figure: identifier the figure's identifier, display its title.
class ScreenTimeWidgetDataType : public IntentOptionObject<ScreenTimeWidgetDataType> {
public:
    static constexpr const char* objectClassName = "ScreenTimeWidgetDataType";
    static constexpr const char* resolutionResultClassName = "ScreenTimeWidgetDataTypeResolutionResult";
    using IntentOptionObject::IntentOptionObject;

    // The chart item of this figure over a week or a month.
    ScreenTimeWidgetDataTypeWithDateRange withDateRange(DateRange dateRange) const;
};

// A screen-time figure over a week or a month, for the screen-time-of-days chart.
class ScreenTimeWidgetDataTypeWithDateRange : public IntentOptionObject<ScreenTimeWidgetDataTypeWithDateRange> {
public:
    static constexpr const char* objectClassName = "ScreenTimeWidgetDataTypeWithDateRange";
    static constexpr const char* resolutionResultClassName = "ScreenTimeWidgetDataTypeWithDateRangeResolutionResult";
    using IntentOptionObject::IntentOptionObject;

    DateRange dateRange() const;  // 0 when never set
    void setDateRange(DateRange dateRange);
    std::optional<std::string> dataName() const;
    void setDataName(const std::optional<std::string>& dataName);
    std::optional<std::string> dataID() const;
    void setDataID(const std::optional<std::string>& dataID);

#ifndef DORVANE_WATCH
    // The figure the chart item was made from (the screen-time widget handler's).
    ScreenTimeWidgetDataType dataType() const;
#endif
};

#ifndef DORVANE_WATCH
// A screen-time figure of a lock-screen widget.
class LSScreenTimeDataType : public IntentOptionObject<LSScreenTimeDataType> {
public:
    static constexpr const char* objectClassName = "LSScreenTimeDataType";
    static constexpr const char* resolutionResultClassName = "LSScreenTimeDataTypeResolutionResult";
    using IntentOptionObject::IntentOptionObject;
};

// A focus tag of a lock-screen widget, or its all-focus choice.
class LSFocusTag : public IntentOptionObject<LSFocusTag> {
public:
    static constexpr const char* objectClassName = "LSFocusTag";
    static constexpr const char* resolutionResultClassName = "LSFocusTagResolutionResult";
    using IntentOptionObject::IntentOptionObject;
};
#endif

}  // namespace dorvane
