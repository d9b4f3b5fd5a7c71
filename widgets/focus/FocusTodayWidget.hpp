#pragma once
// The focus-today widget ("FocusTodaySummaryWidget", small only): one figure of
// today's focus – the total time, the failed sessions or the last session – read
// from today's record when it is drawn, opening the focus view when tapped. Its
// provider gives one entry per request. Values; any thread.
#include <functional>
#include <string>

#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/focus/FocusTodayEntry.hpp"

namespace dorvane {

struct FocusTodayWidget {
    std::string kind;

    platform::WidgetConfiguration body() const;
    // What the configuration draws for an entry: the entry view under the live
    // environment, privacy-sensitive from iOS 15.
    static platform::View content(const FocusTodayEntry& entry);

    class Provider : public platform::IntentTimelineProvider<FocusTodayEntry, FocusSummaryConfigurationIntent> {
    public:
        // Today's focus time in the system theme.
        FocusTodayEntry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const FocusSummaryConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(FocusTodayEntry)> completion) const override;
        void getTimeline(const FocusSummaryConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<FocusTodayEntry>)> completion) const override;
    };

    // The icon over the title and the figure; in StandBy a large icon on top and the
    // texts at the bottom.
    struct EntryView {
        FocusTodayEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
};

}  // namespace dorvane
