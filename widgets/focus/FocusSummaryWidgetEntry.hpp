#pragma once
// The timeline entry of the focus-summary widget: for the configured period (today,
// this week, this month or this year), each tag's focus time and share of the
// period, largest first, merged from the per-day focus records that the phone
// application publishes in the app-group suite. Built on the thread the widget host
// calls the provider on; a plain value afterwards, safe to copy between threads.
#include <optional>
#include <string>
#include <vector>

#include "core/Intents/IntentEnums.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"
#include "shared/FocusTimeToday.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

struct FocusSummaryWidgetEntry {
    // One tag's part of the period.
    struct FocusOfTagData {
        std::string tagId;
        std::optional<platform::Image> tagIcon;  // the tag's emoji picture or "focus"; none when none could be made
        std::string tagName;
        platform::Color tagColor;
        double totalDuration = 0;  // seconds over the period
        double percentage = 0;     // share of the period's focus time, 0…1
    };

    platform::Date date;
    WidgetTheme configurationTheme = WidgetTheme::unknown;
    RicherDateRange dateRange = RicherDateRange::unknown;
    std::vector<FocusOfTagData> focusOfTags;  // display order; empty without focus time
    WidgetEnvironmentValues widgetEnvironment;

    // Reads the period's series from the suite now and merges it; never fails. The
    // unset period (a fresh intent's) and any value the configuration cannot hold
    // read as today, as the views label them.
    FocusSummaryWidgetEntry(platform::Date date, const FocusSummaryExtraLargeConfigurationIntent& configuration);

    // focusOfTags as the views draw it: unchanged, but under accented rendering each
    // tag's colour faded by its position i of n to opacity 1 − i / n.
    std::vector<FocusOfTagData> displayFocusOfTags() const;

    // The stored days the period reads: today's record alone (none when absent), or
    // the week's, month's or year's list as the phone application stored it.
    static std::vector<FocusTimeToday> series(RicherDateRange dateRange);
    // The days merged by tag id (the first day's name, icon and colour win), sorted by
    // total, then by name in code-point order (stable), with each tag's share. Times
    // that are not finite and greater than 0 are skipped.
    static std::vector<FocusOfTagData> mergedFocusOfTags(const std::vector<FocusTimeToday>& days);
};

}  // namespace dorvane
