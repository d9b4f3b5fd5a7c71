/*
 * Declares the abstract handler interfaces, one per intent, that the extension's handler classes
 * implement; every requirement is a pure virtual member, so a handler must define all of them
 * before it can be instantiated. Each interface derives virtually from platform::INHandler, so one
 * class may implement several interfaces and still hold a single INHandler base. Widget
 * configuration handlers only provide option collections. Siri handlers add handle and one resolve
 * member per parameter. Interfaces with no members only mark a class as handling that intent.
 */
#pragma once
// The handling protocols of the intent definition: what the system requires of a
// handler of each intent. Each requirement takes the intent and answers at once
// (the framework's completion, called exactly once before the call returns);
// option providers answer with a collection or none and never with an error.
// Optional requirements (confirm, defaults, the older array form of options,
// handle for a configuration intent) are members of the handlers that have them.
// The watch build leaves out the lock-screen protocols.
#include <optional>

#include "core/Intents/IntentResolutionResults.hpp"
#include "core/Intents/IntentResponses.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/intents/INExtension.hpp"
#include "platform/intents/INObjectCollection.hpp"

namespace dorvane {

// std::nullopt is the none answer of an option provider; a present collection may still be empty.
template <class T>
using OptionsCollection = std::optional<platform::INObjectCollection<T>>;

class ViewFocusWidgetIntentHandling : public virtual platform::INHandler {
public:
    // Supplies the FocusWidgetTag choices for the tags parameter of the focus widget intent.
    virtual OptionsCollection<FocusWidgetTag> provideTagsOptionsCollection(const ViewFocusWidgetIntent& intent) = 0;
};

class ViewScreenTimeLargerWidgetIntentHandling : public virtual platform::INHandler {
public:
    // Supplies the screen-time figures offered for the larger widget's mainItems parameter.
    virtual OptionsCollection<ScreenTimeWidgetDataType> provideMainItemsOptionsCollection(
        const ViewScreenTimeLargerWidgetIntent& intent) = 0;
};

// Marker only: the parameters of its intent are enumerations, which need no option provider.
class FocusSummaryConfigurationIntentHandling : public virtual platform::INHandler {};

// Chart items carry a date range and main items do not, so the two parameters draw from different
// option types.
class ScreenTimeOfDaysConfigurationIntentHandling : public virtual platform::INHandler {
public:
    virtual OptionsCollection<ScreenTimeWidgetDataTypeWithDateRange> provideChartItemsOptionsCollection(
        const ScreenTimeOfDaysConfigurationIntent& intent) = 0;
    virtual OptionsCollection<ScreenTimeWidgetDataType> provideMainItemsOptionsCollection(
        const ScreenTimeOfDaysConfigurationIntent& intent) = 0;
};

class FocusTimeOfDaysConfigurationIntentHandling : public virtual platform::INHandler {
public:
    // Same chart and main split as the screen-time interface: chart tags carry a date range, main
    // tags are plain FocusWidgetTag.
    virtual OptionsCollection<FocusWidgetTagWithDateRange> provideChartTagsOptionsCollection(
        const FocusTimeOfDaysConfigurationIntent& intent) = 0;
    virtual OptionsCollection<FocusWidgetTag> provideMainTagsOptionsCollection(
        const FocusTimeOfDaysConfigurationIntent& intent) = 0;
};

// Marker only: the parameters of its intent, theme and dateRange, are both enumerations.
class FocusSummaryExtraLargeConfigurationIntentHandling : public virtual platform::INHandler {};

// Marker only: its intent's single theme parameter is an enumeration.
class QuellaneConfigurationIntentHandling : public virtual platform::INHandler {};

// Siri intent that starts a focus session: one resolve member for each of the intent's five
// parameters, each returning a result typed to that parameter, plus handle.
class StartToFocusIntentHandling : public virtual platform::INHandler {
public:
    virtual StartToFocusIntentResponse handle(const StartToFocusIntent& intent) = 0;
    virtual IntentTagResolutionResult resolveTag(const StartToFocusIntent& intent) = 0;
    virtual IntentFocusTypeResolutionResult resolveFocusType(const StartToFocusIntent& intent) = 0;
    // Duration is a number of seconds, so it resolves with the framework's time-interval result
    // rather than a custom class.
    virtual platform::INTimeIntervalResolutionResult resolveDuration(const StartToFocusIntent& intent) = 0;
    virtual IntentFocusModeResolutionResult resolveFocusMode(const StartToFocusIntent& intent) = 0;
    virtual IntentWhiteNoiseResolutionResult resolveWhiteNoise(const StartToFocusIntent& intent) = 0;
    // Tag choices; intentTagOptions can supply them from the stored tag list.
    virtual OptionsCollection<IntentTag> provideTagOptionsCollection(const StartToFocusIntent& intent) = 0;
};

class StopFocusingIntentHandling : public virtual platform::INHandler {
public:
    // The intent has no parameters, so handle is the only requirement.
    virtual StopFocusingIntentResponse handle(const StopFocusingIntent& intent) = 0;
};

// Adds a past focus record: resolve members match the intent's five parameters, and start and end
// use custom date-components results that can report their own unsupported reasons.
class AddFocusRecordIntentHandling : public virtual platform::INHandler {
public:
    virtual AddFocusRecordIntentResponse handle(const AddFocusRecordIntent& intent) = 0;
    virtual IntentTagResolutionResult resolveTag(const AddFocusRecordIntent& intent) = 0;
    virtual AddFocusRecordStartResolutionResult resolveStart(const AddFocusRecordIntent& intent) = 0;
    virtual IntentRecordTypeResolutionResult resolveRecordType(const AddFocusRecordIntent& intent) = 0;
    virtual AddFocusRecordEndResolutionResult resolveEnd(const AddFocusRecordIntent& intent) = 0;
    // Named after the intent's durating parameter; resolved as a time interval in seconds.
    virtual platform::INTimeIntervalResolutionResult resolveDurating(const AddFocusRecordIntent& intent) = 0;
    virtual OptionsCollection<IntentTag> provideTagOptionsCollection(const AddFocusRecordIntent& intent) = 0;
};

class OpenFlipClockIntentHandling : public virtual platform::INHandler {
public:
    virtual OpenFlipClockIntentResponse handle(const OpenFlipClockIntent& intent) = 0;
};

class OpenDorvaneIntentHandling : public virtual platform::INHandler {
public:
    virtual OpenDorvaneIntentResponse handle(const OpenDorvaneIntent& intent) = 0;
};

#ifndef DORVANE_WATCH
// Lock-screen interfaces exist only outside the watch build; LockScreenIntentHandler defines their
// providers along with default members.
class LSScreenTimeDataConfigurationIntentHandling : public virtual platform::INHandler {
public:
    virtual OptionsCollection<LSScreenTimeDataType> provideDataTypeOptionsCollection(
        const LSScreenTimeDataConfigurationIntent& intent) = 0;
};

class LSFocusSpecificTagConfigurationIntentHandling : public virtual platform::INHandler {
public:
    virtual OptionsCollection<LSFocusTag> provideTagOptionsCollection(
        const LSFocusSpecificTagConfigurationIntent& intent) = 0;
};

class LSFocusSummaryConfigurationIntentHandling : public virtual platform::INHandler {
public:
    // Same option type as the specific-tag interface, but LockScreenIntentHandler puts an extra
    // all-focus choice at the head of this list.
    virtual OptionsCollection<LSFocusTag> provideTagOptionsCollection(
        const LSFocusSummaryConfigurationIntent& intent) = 0;
};

// Marker only: its intent has no parameters.
class LSQuellaneConfigurationIntentHandling : public virtual platform::INHandler {};
#endif

}  // namespace dorvane
