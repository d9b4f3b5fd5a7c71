#pragma once
// The focus-of-days widget ("FocusTimeOfDaysWidget"): a tag's (or all tags')
// focus time per day over this week or this month as a bar chart, with the
// period's total and, for a tag with a goal, the days that reached it. Small and
// medium show the first chart option; large stacks both as tappable panels;
// extra large (iOS 15) puts them beside the start-focus panel. Values; the
// provider and the views run on whichever thread the widget host uses.
#include <functional>
#include <string>

#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/focus/FocusOfDaysEntry.hpp"

namespace dorvane {

struct FocusOfDaysWidget {
    std::string kind;

    platform::WidgetConfiguration body() const;
    // What the configuration draws for an entry: the entry view under the live
    // environment, privacy-sensitive from iOS 15.
    static platform::View content(const FocusOfDaysEntry& entry);

    class Provider : public platform::IntentTimelineProvider<FocusOfDaysEntry, FocusTimeOfDaysConfigurationIntent> {
    public:
        // From a fresh configuration: both series the all-tags week.
        FocusOfDaysEntry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const FocusTimeOfDaysConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(FocusOfDaysEntry)> completion) const override;
        void getTimeline(const FocusTimeOfDaysConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<FocusOfDaysEntry>)> completion) const override;
    };

    // The layout of the drawn family; an unknown family draws the small one without a link.
    struct EntryView {
        FocusOfDaysEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // The tag, the small chart, the period's total and its name.
    struct SmallEntryView {
        FocusOfDaysEntrySignleTag entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // A column of the tag, the total and the goal-reached days beside the chart; as a
    // panel of the larger layouts it draws a plain panel colour instead of the gradient.
    struct MediumEntryView {
        FocusOfDaysEntrySignleTag entry;
        bool displayInExtraLargeWidget = false;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // The two series as rounded panels, each a link to its series.
    struct LargeEntryView {
        FocusOfDaysEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // The start-focus large layout (opening the focus view) beside the two panels.
    struct ExtraLargeEntryView {
        FocusOfDaysEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };

    // Dark in StandBy, else the theme of the series (small, medium) or of today's entry (large ones).
    static WidgetTheme displayTheme(const FocusOfDaysEntrySignleTag& series);
    static WidgetTheme displayTheme(const FocusOfDaysEntry& entry);
    // "FocusOfDaysWidget", the family, the StandBy flag.
    static URLScheme::WidgetContext widgetContext(platform::WidgetFamily family, bool isStandBy);
    // The focus view of the series' tag (or all tags) over its week or month.
    static URLScheme seriesLink(const FocusOfDaysEntrySignleTag& series, platform::WidgetFamily family, bool isStandBy);
    static URLScheme seriesLink(const FocusOfDaysEntrySignleTag& series, platform::WidgetFamily family) {
        return seriesLink(series, family, series.widgetEnvironment.isStandBy);
    }
};

}  // namespace dorvane
