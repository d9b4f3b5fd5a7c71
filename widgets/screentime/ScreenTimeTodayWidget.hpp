#pragma once
// The screen-time-today widget (kind "ScreenTimeLargerWidget"): today's figures of
// the configured kinds as a grid of cells, one or two progress cells in the small
// family, two over a panel of three data cells in the medium, two over a panel of
// eight in the large (which the extra-large screen-time-of-days widget embeds).
// Every cell links to the statistics of its kind. The provider reads the
// configuration and today's record on every request and stores nothing.
// Views are plain values built on the thread that renders the widget.
#include <string>

#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/screentime/ScreenTimeEntry.hpp"

namespace dorvane {

struct ScreenTimeTodayWidget {
    std::string kind = "ScreenTimeLargerWidget";

    platform::WidgetConfiguration body() const;
    // What the configuration draws for an entry: the entry view with the live
    // environment, the whole of it privacy-sensitive.
    static platform::View content(const ScreenTimeEntry& entry);

    class Provider : public platform::IntentTimelineProvider<ScreenTimeEntry, ViewScreenTimeLargerWidgetIntent> {
    public:
        // A copy of the once-built placeholder entry.
        ScreenTimeEntry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const ViewScreenTimeLargerWidgetIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(ScreenTimeEntry)> completion) const override;
        // One entry now, reloaded at its end.
        void getTimeline(const ViewScreenTimeLargerWidgetIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<ScreenTimeEntry>)> completion) const override;
    };

    // The family switch: small, medium, and the large view for every other family.
    struct EntryView {
        ScreenTimeEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct SmallEntryView {
        ScreenTimeEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct MediumEntryView {
        ScreenTimeEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // Embedded in the extra-large screen-time-of-days widget, it draws neither its
    // panel fill nor a background: the embedding view places them.
    struct LargeEntryView {
        ScreenTimeEntry entry;
        bool displayInExtraLargeWidget = false;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // The deep link of a cell of kind `type` (none: the widget-wide link) drawn in `family`.
    static platform::URL link(const std::optional<ScreenTimeDataType>& type, platform::WidgetFamily family,
                              bool isStandBy);
};

}  // namespace dorvane
