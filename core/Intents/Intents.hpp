/*
 * Declares each intent class through macros. DORVANE_INTENT_CLASS supplies the class-name constant
 * and a default constructor that hands that name to INIntent. Each parameter macro expands to a
 * getter and a set-prefixed setter around the INIntent storage call for its kind of value. The
 * storage key is the stringized accessor name, so the key and the accessor cannot drift apart. All
 * the macros are undefined at the end, so includers never see them.
 */
#pragma once
// The intents of the intent definition: five Siri and Shortcuts intents and the
// configuration intents of the home-screen and lock-screen widgets. They carry
// data only: parameters live in the intent's storage under the names below, an
// enumeration never set reads 0, anything else never set reads as none. The
// watch build leaves out the four lock-screen intents. Plain values.
#include <optional>
#include <vector>

#include "core/Intents/IntentEnums.hpp"
#include "core/Intents/IntentOptionObjects.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/DateComponents.hpp"
#include "platform/intents/INIntent.hpp"
#include "platform/intents/Number.hpp"

namespace dorvane {

// Accessors of one parameter, named as the definition names it.
#define DORVANE_ENUM_PARAMETER(E, name, Name)          \
    E name() const {                                   \
        return static_cast<E>(enumValue(#name));       \
    }                                                  \
    void set##Name(E value) {                          \
        setEnumValue(#name, dorvane::rawValue(value)); \
    }
// Reads the stored object back as T through objectValue<T>; the setter passes none straight to
// setObjectValue.
#define DORVANE_OBJECT_PARAMETER(T, name, Name)     \
    std::optional<T> name() const {                 \
        return objectValue<T>(#name);               \
    }                                               \
    void set##Name(const std::optional<T>& value) { \
        setObjectValue(#name, value);               \
    }
// List form for parameters that take several choices, such as widget tags; the list as a whole is
// optional.
#define DORVANE_OBJECTS_PARAMETER(T, name, Name)                 \
    std::optional<std::vector<T>> name() const {                 \
        return objectsValue<T>(#name);                           \
    }                                                            \
    void set##Name(const std::optional<std::vector<T>>& value) { \
        setObjectsValue(#name, value);                           \
    }
// Numbers are stored as an IntentParameterValue, so the setter wraps a present value and keeps
// none as none; the getter reads through numberValue.
#define DORVANE_NUMBER_PARAMETER(name, Name)                                                           \
    std::optional<platform::Number> name() const {                                                     \
        return numberValue(#name);                                                                     \
    }                                                                                                  \
    void set##Name(const std::optional<platform::Number>& value) {                                     \
        setValue(#name, value ? std::optional<platform::IntentParameterValue>(*value) : std::nullopt); \
    }
// Same wrapping as for numbers, with date components read back through dateComponentsValue.
#define DORVANE_DATE_COMPONENTS_PARAMETER(name, Name)                                                  \
    std::optional<platform::DateComponents> name() const {                                             \
        return dateComponentsValue(#name);                                                             \
    }                                                                                                  \
    void set##Name(const std::optional<platform::DateComponents>& value) {                             \
        setValue(#name, value ? std::optional<platform::IntentParameterValue>(*value) : std::nullopt); \
    }
// #T makes intentClassName exactly the C++ class name, for example "StartToFocusIntent", and the
// default constructor is the only constructor each intent class declares.
#define DORVANE_INTENT_CLASS(T)                        \
    static constexpr const char* intentClassName = #T; \
    T() : INIntent(intentClassName) {}

// Focus widget view: a theme enumeration and the optional list of FocusWidgetTag picked for it.
class ViewFocusWidgetIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(ViewFocusWidgetIntent)
    DORVANE_ENUM_PARAMETER(WidgetTheme, theme, Theme)
    DORVANE_OBJECTS_PARAMETER(FocusWidgetTag, tags, Tags)
};

// Larger screen-time widget: a theme plus the ScreenTimeWidgetDataType items it shows.
class ViewScreenTimeLargerWidgetIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(ViewScreenTimeLargerWidgetIntent)
    DORVANE_ENUM_PARAMETER(WidgetTheme, theme, Theme)
    DORVANE_OBJECTS_PARAMETER(ScreenTimeWidgetDataType, mainItems, MainItems)
};

// Only enumerations, which is why its handling interface has no providers.
class FocusSummaryConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(FocusSummaryConfigurationIntent)
    DORVANE_ENUM_PARAMETER(WidgetTheme, theme, Theme)
    DORVANE_ENUM_PARAMETER(FocusSummaryContent, content, Content)
};

// chartItems take date-range options and mainItems take plain ones, matching the two providers of
// its handling interface.
class ScreenTimeOfDaysConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(ScreenTimeOfDaysConfigurationIntent)
    DORVANE_ENUM_PARAMETER(WidgetTheme, theme, Theme)
    DORVANE_OBJECTS_PARAMETER(ScreenTimeWidgetDataTypeWithDateRange, chartItems, ChartItems)
    DORVANE_OBJECTS_PARAMETER(ScreenTimeWidgetDataType, mainItems, MainItems)
};

// Same chart and main split, for focus tags.
class FocusTimeOfDaysConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(FocusTimeOfDaysConfigurationIntent)
    DORVANE_ENUM_PARAMETER(WidgetTheme, theme, Theme)
    DORVANE_OBJECTS_PARAMETER(FocusWidgetTagWithDateRange, chartTags, ChartTags)
    DORVANE_OBJECTS_PARAMETER(FocusWidgetTag, mainTags, MainTags)
};

// Its dateRange parameter uses RicherDateRange, not DateRange.
class FocusSummaryExtraLargeConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(FocusSummaryExtraLargeConfigurationIntent)
    DORVANE_ENUM_PARAMETER(WidgetTheme, theme, Theme)
    DORVANE_ENUM_PARAMETER(RicherDateRange, dateRange, DateRange)
};

// Its theme is a WidgetLightDarkTheme rather than a WidgetTheme.
class QuellaneConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(QuellaneConfigurationIntent)
    DORVANE_ENUM_PARAMETER(WidgetLightDarkTheme, theme, Theme)
};

// Siri intent whose five parameters are each matched by a resolve member of
// StartToFocusIntentHandling.
class StartToFocusIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(StartToFocusIntent)
    DORVANE_OBJECT_PARAMETER(IntentTag, tag, Tag)
    DORVANE_ENUM_PARAMETER(IntentFocusType, focusType, FocusType)
    DORVANE_NUMBER_PARAMETER(duration, Duration)  // seconds
    DORVANE_ENUM_PARAMETER(IntentFocusMode, focusMode, FocusMode)
    DORVANE_ENUM_PARAMETER(IntentWhiteNoise, whiteNoise, WhiteNoise)

    // The user info of the ".startToFocus" activity; always a dictionary, possibly empty.
    std::optional<platform::PlistDictionary> toUserActivityInfo() const;
};

// No parameters; the class only names the intent.
class StopFocusingIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(StopFocusingIntent)
};

// Parameters tag, start, recordType, end and durating are each resolved by
// AddFocusRecordIntentHandling; start and end are date components rather than dates.
class AddFocusRecordIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(AddFocusRecordIntent)
    DORVANE_OBJECT_PARAMETER(IntentTag, tag, Tag)
    DORVANE_DATE_COMPONENTS_PARAMETER(start, Start)
    DORVANE_ENUM_PARAMETER(IntentRecordType, recordType, RecordType)
    DORVANE_DATE_COMPONENTS_PARAMETER(end, End)
    DORVANE_NUMBER_PARAMETER(durating, Durating)  // seconds; the definition spells it so

#ifndef DORVANE_WATCH
    // The user info of the ".addFocusRecord" activity: "tagId", "start" and "end";
    // none when the handoff cannot be built.
    std::optional<platform::PlistDictionary> toUserActivityInfo() const;
#endif
};

// Like StopFocusingIntent, it carries no parameters, and neither does OpenDorvaneIntent.
class OpenFlipClockIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(OpenFlipClockIntent)
};

class OpenDorvaneIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(OpenDorvaneIntent)
};

#ifndef DORVANE_WATCH
// Lock-screen intents exist only outside the watch build; each holds one optional option object,
// except LSQuellaneConfigurationIntent, which holds none.
class LSScreenTimeDataConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(LSScreenTimeDataConfigurationIntent)
    DORVANE_OBJECT_PARAMETER(LSScreenTimeDataType, dataType, DataType)
};

class LSFocusSpecificTagConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(LSFocusSpecificTagConfigurationIntent)
    DORVANE_OBJECT_PARAMETER(LSFocusTag, tag, Tag)
};

// Same tag parameter as the specific-tag intent; LockScreenIntentHandler adds an all-focus choice
// to its options.
class LSFocusSummaryConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(LSFocusSummaryConfigurationIntent)
    DORVANE_OBJECT_PARAMETER(LSFocusTag, tag, Tag)
};

class LSQuellaneConfigurationIntent : public platform::INIntent {
public:
    DORVANE_INTENT_CLASS(LSQuellaneConfigurationIntent)
};
#endif

#undef DORVANE_ENUM_PARAMETER
#undef DORVANE_OBJECT_PARAMETER
#undef DORVANE_OBJECTS_PARAMETER
#undef DORVANE_NUMBER_PARAMETER
#undef DORVANE_DATE_COMPONENTS_PARAMETER
#undef DORVANE_INTENT_CLASS

}  // namespace dorvane
