#pragma once
// The lock-screen widget of today's focus time ("LockScreen.FocusSummaryWidget"),
// of one tag or of all tags, configured with an LSFocusSummaryConfigurationIntent:
// a line (inline), a ring towards the tag's goal or a badge (circular), this week's
// bars under a header (rectangular); a tap opens the tag's focus week. The entry
// holds the matched tag; today's and this week's records are read when it is
// drawn. Values; the provider answers on the calling thread.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Extensions/URLScheme.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "shared/FocusTimeToday.hpp"
#include "shared/WidgetTag.hpp"

namespace dorvane {

struct LSFocusSummaryWidget {
    std::string kind = "LockScreen.FocusSummaryWidget";

    struct Entry {
        platform::Date date;
        std::optional<WidgetTag> tag;  // none: all tags

        // The first stored tag whose id is the option's identifier; none otherwise
        // (the all-tags option "LockScreen.AllFocusSummary" matches no tag).
        static Entry make(platform::Date date, const LSFocusSummaryConfigurationIntent& configuration);
    };

    class Provider : public platform::IntentTimelineProvider<Entry, LSFocusSummaryConfigurationIntent> {
    public:
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const LSFocusSummaryConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        // Two entries, now and now + 900 s, reloaded at the end.
        void getTimeline(const LSFocusSummaryConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
    };

    struct EntryView {
        Entry entry;
        std::optional<FocusTimeToday> focusToday;  // today's record as stored when the view was made

        // The entry with today's record read now.
        static EntryView reading(const Entry& entry);

        // Seconds: the tag's time today, or all tags' time; 0 without a record.
        double todayFocusTime() const;
        std::string hoursText() const;     // "1.5"
        platform::Text todayFocusText() const;  // "1H30M"

        platform::View inlineView() const;
        platform::View circularView() const;
        // This week's records (read now): each day's focus time of the tag (of all
        // tags without one), and the mean of the days above 0.
        struct Week {
            std::vector<std::pair<platform::Date, double>> points;
            double average = 0;
        };
        Week week() const;
        // The week as a bar chart without a goal, under chartHeader().
        platform::View rectangularView() const;
        platform::View chartHeader() const;
        URLScheme link(const platform::EnvironmentValues& env) const;
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
