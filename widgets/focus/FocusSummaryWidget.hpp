#pragma once
// The focus-summary home-screen widget (kind "FocusSummaryExtraLargeWidget"): for
// one configured period, a donut of the tags' shares of focus time with the total
// in its centre and, in the medium and extra-large families, the tags as rows.
// Here are the declaration, the timeline provider, the family switch and the rules
// every family view shares (theme, colour suffix, period texts, deep links). The
// provider is stateless and answers synchronously on the calling thread.
#include <functional>
#include <optional>
#include <string>

#include "core/Extensions/URLScheme.hpp"
#include "core/Intents/Intents.hpp"
#include "core/Statistics/StatisticsDateRange.hpp"
#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/focus/FocusSummaryWidgetEntry.hpp"

namespace dorvane {

struct FocusSummaryWidget {
    std::string kind = "FocusSummaryExtraLargeWidget";

    // The intent configuration: small and medium, extra large from iOS 15, content
    // margins off from iOS 17, the whole content privacy-sensitive from iOS 15.
    platform::WidgetConfiguration body() const;
    // What the configuration draws for an entry: the entry view with the live
    // rendering environment in the entry, marked privacy-sensitive.
    static platform::View content(const FocusSummaryWidgetEntry& entry);

    class Provider
        : public platform::IntentTimelineProvider<FocusSummaryWidgetEntry, FocusSummaryExtraLargeConfigurationIntent> {
    public:
        // The entry of a fresh intent (theme and period unset) at the current date.
        FocusSummaryWidgetEntry placeholder(const platform::TimelineProviderContext& context) const override;
        // The entry of the configuration at the current date, handed over at once.
        void getSnapshot(const FocusSummaryExtraLargeConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(FocusSummaryWidgetEntry)> completion) const override;
        // One entry dated at the request, reloaded at its end.
        void getTimeline(const FocusSummaryExtraLargeConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<FocusSummaryWidgetEntry>)> completion) const override;
    };

    struct EntryView;
    struct SmallEntryView;
    struct MediumEntryView;
    struct ExtraLargeEntryView;

    // The rules the family views share, from the entry and the drawn family.

    // Dark in StandBy, else the configured theme.
    static WidgetTheme displayTheme(const FocusSummaryWidgetEntry& entry);
    // "-dark" in StandBy or for the dark theme, "-light" for the light one, else "".
    static std::string colorSuffix(const FocusSummaryWidgetEntry& entry);
    // The donut's period name: "Today" (also for the unset period), "This Week", "This Month", "This Year".
    static std::string periodLabelKey(RicherDateRange dateRange);
    // The lists' heading: "FocusSummary.TodayFocus" (also unset), ".WeeklyFocus", ".MonthlyFocus", ".YearlyFocus".
    static std::string periodTitleKey(RicherDateRange dateRange);
    // The period every deep link carries: day for today and the unset period, week, month, year.
    static StatisticsDateRange linkPeriod(RicherDateRange dateRange);
    static URLScheme::WidgetContext widgetContext(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family);
    // The donut's link: the focus view of all tags.
    static platform::URL donutURL(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family);
    // A row's link: the focus view of its tag.
    static platform::URL tagURL(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family,
                                const std::string& tagId);
    // The medium list area's link, for taps that miss a row.
    static platform::URL listAreaURL(const FocusSummaryWidgetEntry& entry, platform::WidgetFamily family);
};

}  // namespace dorvane
