#pragma once
// The enumerations of the intent definition and the two custom unsupported
// reasons. Each is a 64-bit raw value; 0 is the framework's "not set". Where the
// application alone gives a case its meaning (content, focus kind and mode, white
// noise), only "not set" is named here and the raw value travels unchanged.
// Also built into the watch deliverables.
#include <cstdint>
#include <optional>

namespace dorvane {

enum class WidgetTheme : std::int64_t { unknown = 0, system = 1, light = 2, dark = 3 };
enum class WidgetLightDarkTheme : std::int64_t { unknown = 0, system = 1, light = 2, dark = 3 };
// Three content choices (1 … 3) of the focus-today widget.
enum class FocusSummaryContent : std::int64_t { unknown = 0 };
enum class DateRange : std::int64_t { unknown = 0, weekly = 1, monthly = 2 };
enum class RicherDateRange : std::int64_t { unknown = 0, today = 1, thisWeek = 2, thisMonth = 3, thisYear = 4 };
// Three focus kinds (1 … 3), passed to the application unchanged.
enum class IntentFocusType : std::int64_t { unknown = 0 };
// Two focus modes (1, 2), passed to the application unchanged; the watch donates 2.
enum class IntentFocusMode : std::int64_t { unknown = 0 };
enum class IntentRecordType : std::int64_t { unknown = 0, byEndTime = 1, byDuration = 2 };
// Fifteen white noises (1 … 15), passed to the application unchanged.
enum class IntentWhiteNoise : std::int64_t { unknown = 0 };

enum class AddFocusRecordStartUnsupportedReason : std::int64_t { startInFuture = 1 };
enum class AddFocusRecordEndUnsupportedReason : std::int64_t { endNotAfterStart = 1 };

// The raw-value range of each enumeration and the name of its resolution result.
template <class E>
struct IntentEnumTraits;

#define DORVANE_INTENT_ENUM(E, min, max, result)                         \
    template <>                                                          \
    struct IntentEnumTraits<E> {                                         \
        static constexpr const char* name = #E;                          \
        static constexpr std::int64_t minRawValue = min;                 \
        static constexpr std::int64_t maxRawValue = max;                 \
        static constexpr const char* resolutionResultClassName = result; \
    };
DORVANE_INTENT_ENUM(WidgetTheme, 0, 3, "WidgetThemeResolutionResult")
DORVANE_INTENT_ENUM(WidgetLightDarkTheme, 0, 3, "WidgetLightDarkThemeResolutionResult")
DORVANE_INTENT_ENUM(FocusSummaryContent, 0, 3, "FocusSummaryContentResolutionResult")
DORVANE_INTENT_ENUM(DateRange, 0, 2, "DateRangeResolutionResult")
DORVANE_INTENT_ENUM(RicherDateRange, 0, 4, "RicherDateRangeResolutionResult")
DORVANE_INTENT_ENUM(IntentFocusType, 0, 3, "IntentFocusTypeResolutionResult")
DORVANE_INTENT_ENUM(IntentFocusMode, 0, 2, "IntentFocusModeResolutionResult")
DORVANE_INTENT_ENUM(IntentRecordType, 0, 2, "IntentRecordTypeResolutionResult")
DORVANE_INTENT_ENUM(IntentWhiteNoise, 0, 15, "IntentWhiteNoiseResolutionResult")
DORVANE_INTENT_ENUM(AddFocusRecordStartUnsupportedReason, 1, 1, "")
DORVANE_INTENT_ENUM(AddFocusRecordEndUnsupportedReason, 1, 1, "")
#undef DORVANE_INTENT_ENUM

// `init(rawValue:)`: the case for a raw value in range, none outside it.
template <class E>
std::optional<E> fromRawValue(std::int64_t rawValue) {
    if (rawValue < IntentEnumTraits<E>::minRawValue || rawValue > IntentEnumTraits<E>::maxRawValue) return std::nullopt;
    return static_cast<E>(rawValue);
}

template <class E>
constexpr std::int64_t rawValue(E value) {
    return static_cast<std::int64_t>(value);
}

}  // namespace dorvane
