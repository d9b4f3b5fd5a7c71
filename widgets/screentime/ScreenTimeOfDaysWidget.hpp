#pragma once
// The screen-time-of-days widget (kind "ScreenTimeOfDaysWidget"): one or two
// configured figures day by day over this week or this month, with the daily
// average and, for summed figures, the period's total. Small: the first figure's
// title, chart and average; medium: a text column beside the chart; large: two
// medium panels stacked, each a link; extra large: today's figures (the
// screen-time-today large view) beside the two panels. The provider reads the
// configuration and the week and month records on every request; views are plain
// values built on the thread that renders the widget.
#include <string>

#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/screentime/ScreenTimeOfDaysEntry.hpp"

namespace dorvane {

struct ScreenTimeOfDaysWidget {
    std::string kind = "ScreenTimeOfDaysWidget";

    platform::WidgetConfiguration body() const;
    // What the configuration draws for an entry: the entry view with the live
    // environment, the whole of it privacy-sensitive.
    static platform::View content(const ScreenTimeOfDaysEntry& entry);

    class Provider
        : public platform::IntentTimelineProvider<ScreenTimeOfDaysEntry, ScreenTimeOfDaysConfigurationIntent> {
    public:
        // From a fresh configuration: screen time over the week in both slots.
        ScreenTimeOfDaysEntry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const ScreenTimeOfDaysConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(ScreenTimeOfDaysEntry)> completion) const override;
        // One entry now, reloaded at its end.
        void getTimeline(const ScreenTimeOfDaysConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<ScreenTimeOfDaysEntry>)> completion) const override;
    };

    // The family switch; a family other than the four home-screen ones draws the small view.
    struct EntryView {
        ScreenTimeOfDaysEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct SmallEntryView {
        ScreenTimeOfDaysEntrySingleData entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // As a panel of the large and extra-large widgets (`displayInExtraLargeWidget`)
    // it fills itself with the panel colour and leaves the background to its container.
    struct MediumEntryView {
        ScreenTimeOfDaysEntrySingleData entry;
        bool displayInExtraLargeWidget = false;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct LargeEntryView {
        ScreenTimeOfDaysEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct ExtraLargeEntryView {
        ScreenTimeOfDaysEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // The statistics of one figure over its period, opened from `family`.
    static platform::URL link(const ScreenTimeOfDaysEntrySingleData& data, platform::WidgetFamily family,
                              bool isStandBy);
};

// A figure of the period as the summaries show it, in the given colour: "--" without
// payload, a duration in hours and minutes ("1H30M"), a count with "times", a clock
// time on the 12-hour clock made from its seconds ("07:00" and "AM").
platform::Text summaryValueText(const ScreenTimeValue& value, const platform::Font& numberFont,
                                const platform::Font& unitFont, const platform::DynamicColor& color);

}  // namespace dorvane
