/*
 * Builds each typed resolution result from a class template. Enumerations use
 * IntentEnumResolutionResult, option objects use IntentObjectResolutionResult, and the two
 * AddFocusRecord date-components results use IntentDateComponentsResolutionResult with their
 * reason type. Each template passes itself to platform::ResolutionResultFactories, whose make
 * takes a Kind and a payload. Each also exposes resultClassName, taken from the enum traits, from
 * the option class or from a template argument. Reading works the other way: value() turns the
 * stored raw integer or INObject back into the typed value.
 */
#pragma once
// The resolution results of the intent definition: one class per enumeration,
// one per option object and one per custom unsupported reason. They add typed
// factories only; the untyped ones of the framework are not reachable through
// them, so a result can carry only values of its own type. Plain values.
#include <optional>
#include <vector>

#include "core/Intents/IntentEnums.hpp"
#include "core/Intents/IntentOptionObjects.hpp"
#include "platform/intents/INIntentResolutionResult.hpp"

namespace dorvane {

// E must have IntentEnumTraits giving its result class name and a dorvane::rawValue overload
// giving the stored integer.
template <class E>
class IntentEnumResolutionResult : public platform::INEnumResolutionResult,
                                   public platform::ResolutionResultFactories<IntentEnumResolutionResult<E>> {
public:
    static constexpr const char* resultClassName = IntentEnumTraits<E>::resolutionResultClassName;
    explicit IntentEnumResolutionResult(platform::INIntentResolutionResult result)
        : INEnumResolutionResult(std::move(result)) {}

    // The enum is stored as its raw integer, so value() can cast it back to E.
    static IntentEnumResolutionResult success(E resolved) {
        return IntentEnumResolutionResult::make(Kind::success, dorvane::rawValue(resolved));
    }
    static IntentEnumResolutionResult confirmationRequired(E toConfirm) {
        return IntentEnumResolutionResult::make(Kind::confirmationRequired, dorvane::rawValue(toConfirm));
    }
    std::optional<E> value() const {
        // The stored integer is cast straight to E; no stored value gives none.
        if (auto raw = rawValue()) return static_cast<E>(*raw);
        return std::nullopt;
    }
    using INEnumResolutionResult::rawValue;
};

using WidgetThemeResolutionResult = IntentEnumResolutionResult<WidgetTheme>;
using WidgetLightDarkThemeResolutionResult = IntentEnumResolutionResult<WidgetLightDarkTheme>;
using FocusSummaryContentResolutionResult = IntentEnumResolutionResult<FocusSummaryContent>;
using DateRangeResolutionResult = IntentEnumResolutionResult<DateRange>;
using RicherDateRangeResolutionResult = IntentEnumResolutionResult<RicherDateRange>;
using IntentFocusTypeResolutionResult = IntentEnumResolutionResult<IntentFocusType>;
using IntentFocusModeResolutionResult = IntentEnumResolutionResult<IntentFocusMode>;
using IntentRecordTypeResolutionResult = IntentEnumResolutionResult<IntentRecordType>;
using IntentWhiteNoiseResolutionResult = IntentEnumResolutionResult<IntentWhiteNoise>;

// T must be one of the option classes, which provide resolutionResultClassName and the explicit
// constructor from an INObject that value() uses.
template <class T>
class IntentObjectResolutionResult : public platform::INObjectResolutionResult,
                                     public platform::ResolutionResultFactories<IntentObjectResolutionResult<T>> {
public:
    static constexpr const char* resultClassName = T::resolutionResultClassName;
    explicit IntentObjectResolutionResult(platform::INIntentResolutionResult result)
        : INObjectResolutionResult(std::move(result)) {}

    static IntentObjectResolutionResult success(const T& resolved) {
        // The option is passed as its INObject base; the option classes declare no data members of
        // their own, so nothing of them is left behind.
        return IntentObjectResolutionResult::make(Kind::success, std::optional<platform::INObject>(resolved));
    }
    // Each candidate becomes an INObject, in the same order, for the person to choose between.
    static IntentObjectResolutionResult disambiguation(const std::vector<T>& objects) {
        return IntentObjectResolutionResult::make(Kind::disambiguation,
                                                  std::vector<platform::INObject>(objects.begin(), objects.end()));
    }
    // An absent object is handed on as absent.
    static IntentObjectResolutionResult confirmationRequired(const std::optional<T>& toConfirm) {
        std::optional<platform::INObject> object;
        // The cast picks the INObject base, so the optional holds a plain INObject as make
        // expects.
        if (toConfirm) object = static_cast<const platform::INObject&>(*toConfirm);
        return IntentObjectResolutionResult::make(Kind::confirmationRequired, object);
    }
    std::optional<T> value() const {
        // T(*stored) uses the option's constructor from a stored INObject, which sets the class
        // name to T's own objectClassName.
        if (auto stored = object()) return T(*stored);
        return std::nullopt;
    }
};

using IntentTagResolutionResult = IntentObjectResolutionResult<IntentTag>;
using FocusWidgetTagResolutionResult = IntentObjectResolutionResult<FocusWidgetTag>;
using FocusWidgetTagWithDateRangeResolutionResult = IntentObjectResolutionResult<FocusWidgetTagWithDateRange>;
using ScreenTimeWidgetDataTypeResolutionResult = IntentObjectResolutionResult<ScreenTimeWidgetDataType>;
using ScreenTimeWidgetDataTypeWithDateRangeResolutionResult =
    IntentObjectResolutionResult<ScreenTimeWidgetDataTypeWithDateRange>;
#ifndef DORVANE_WATCH
using LSScreenTimeDataTypeResolutionResult = IntentObjectResolutionResult<LSScreenTimeDataType>;
using LSFocusTagResolutionResult = IntentObjectResolutionResult<LSFocusTag>;
#endif

// Date components with a custom unsupported reason.
template <class Reason, const char* Name>
class IntentDateComponentsResolutionResult
    : public platform::INDateComponentsResolutionResult,
      public platform::ResolutionResultFactories<IntentDateComponentsResolutionResult<Reason, Name>> {
public:
    // Name is a char array with linkage, passed as a template argument because a string literal
    // cannot be one.
    static constexpr const char* resultClassName = Name;
    explicit IntentDateComponentsResolutionResult(platform::INIntentResolutionResult result)
        : INDateComponentsResolutionResult(std::move(result)) {}

    static IntentDateComponentsResolutionResult success(const platform::DateComponents& resolved) {
        return IntentDateComponentsResolutionResult::make(Kind::success, resolved);
    }
    static IntentDateComponentsResolutionResult confirmationRequired(const platform::DateComponents& toConfirm) {
        return IntentDateComponentsResolutionResult::make(Kind::confirmationRequired, toConfirm);
    }
    // The empty braces give no date components, and the reason goes in as its raw value. Declaring
    // this overload hides the base class's unsupported, so the using-declaration after it brings
    // those overloads back.
    static IntentDateComponentsResolutionResult unsupported(Reason reason) {
        return IntentDateComponentsResolutionResult::make(Kind::unsupported, {}, dorvane::rawValue(reason));
    }
    using platform::ResolutionResultFactories<IntentDateComponentsResolutionResult>::unsupported;
    std::optional<Reason> reason() const {
        // No stored unsupported reason gives none; otherwise fromRawValue<Reason> maps the
        // integer.
        if (auto raw = unsupportedReason()) return fromRawValue<Reason>(*raw);
        return std::nullopt;
    }
};

// Because these are inline constexpr, each name has one definition across translation units, so
// the two aliases below name the same type in every file that includes this header.
inline constexpr char addFocusRecordStartResolutionResultName[] = "AddFocusRecordStartResolutionResult";
inline constexpr char addFocusRecordEndResolutionResultName[] = "AddFocusRecordEndResolutionResult";
using AddFocusRecordStartResolutionResult =
    IntentDateComponentsResolutionResult<AddFocusRecordStartUnsupportedReason, addFocusRecordStartResolutionResultName>;
using AddFocusRecordEndResolutionResult =
    IntentDateComponentsResolutionResult<AddFocusRecordEndUnsupportedReason, addFocusRecordEndResolutionResultName>;

}  // namespace dorvane
