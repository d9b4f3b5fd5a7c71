#pragma once
// The "today" entry of the focus widgets: which tags to show and in which order,
// today's focus record as the phone application last wrote it, one quotation,
// the configured theme and the rendering environment. Built anew for every
// provider request from a configuration intent and the shared records; only the
// placeholder is kept, built once per process. Builders read the suite
// synchronously, never fail, and may run on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogues/quotes/Quote.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/foundation/Date.hpp"
#include "shared/FocusTimeToday.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

struct FocusEntry {
    platform::Date date;
    Quote::Ref quote;
    // The identifiers to show, in display order, duplicates and unknown ones kept;
    // none only when nothing is configured and the intent tag list was never written.
    std::optional<std::vector<std::string>> tagIds;
    std::optional<FocusTimeToday> data;
    WidgetTheme configurationTheme = WidgetTheme::system;
    WidgetEnvironmentValues widgetEnvironment;

    // From the start-focus widget's configuration: its theme and tags; without an
    // intent the system theme and the default tags.
    FocusEntry(platform::Date date, const std::optional<ViewFocusWidgetIntent>& configuration);
    // From the focus-of-days configuration: its theme and main tags (never its chart tags).
    FocusEntry(platform::Date date, const FocusTimeOfDaysConfigurationIntent& configuration);
    // The builder both end in. An absent or empty list takes the default tags.
    FocusEntry(platform::Date date, WidgetTheme theme, std::optional<std::vector<std::string>> tagIds);

    // Built from the stored tags at its first use, then the same entry for the rest
    // of the process. Thread-safe.
    static const FocusEntry& placeholder();

    // Every entry draws its quote uniformly from the catalogue with one process-wide
    // source, seeded from the system's entropy unless a test or a reference picture
    // fixes the seed here. Thread-safe.
    static void seedQuoteSource(std::uint64_t seed);
    static Quote::Ref drawQuote();
};

}  // namespace dorvane
