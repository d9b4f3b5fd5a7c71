#pragma once
// The lock-screen widget of one of today's screen-time figures
// ("LockScreen.ScreenTimeDataWidget"), configured with an
// LSScreenTimeDataConfigurationIntent: a line (inline), a gauge towards the goal
// setting or a badge (circular), this week's bars under a header (rectangular); a
// tap opens the figure's week in the phone application. Entries copy the widget
// records of the app-group suite. Values; the provider answers on the calling thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Extensions/URLScheme.hpp"
#include "core/Intents/Intents.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "shared/ScreenTimeToday.hpp"

namespace dorvane {

// The figure of a data type in a day's record: a duration in seconds or a count;
// none when the record lacks it, and always none for the first and last pickup.
std::optional<double> value(const ScreenTimeToday& today, ScreenTimeDataType dataType);

struct LSScreenTimeDataWidget {
    std::string kind = "LockScreen.ScreenTimeDataWidget";

    struct Entry {
        platform::Date date;
        ScreenTimeDataType dataType = ScreenTimeDataType::screenTime;
        std::optional<double> screenTimeGoal;
        std::optional<std::int64_t> pickupsGoal;
        std::optional<double> sleepTimeGoal;
        std::optional<ScreenTimeToday> screenTimeToday;
        std::vector<ScreenTimeToday> screenTimeThisWeek;

        // The configured type (screenTime when none or unknown) and the records as
        // stored, goals without defaults.
        static Entry make(platform::Date date, const LSScreenTimeDataConfigurationIntent& configuration);
    };

    class Provider : public platform::IntentTimelineProvider<Entry, LSScreenTimeDataConfigurationIntent> {
    public:
        // An empty configuration (screen time) dated now.
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        // The given configuration dated now, so a widget set to another figure shows
        // that figure wherever the system uses the snapshot.
        void getSnapshot(const LSScreenTimeDataConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        // Two entries, now and now + 900 s, reloaded at the end.
        void getTimeline(const LSScreenTimeDataConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
    };

    // The points of a week chart, its goal rule and its average rule.
    template <typename Value>
    struct Week {
        std::vector<std::pair<platform::Date, Value>> points;
        std::optional<Value> goal;
        Value average{};
    };

    // The entry drawn in the environment's family (see LSScreenTimeDataWidgetView.cpp).
    struct EntryView {
        Entry entry;

        // Today's figure of the type, 0 when absent (and for a negative or non-finite one).
        double figure() const;
        std::string title() const;
        // 0 … the goal setting for screen time, pickups and sleep time; none for the others.
        std::optional<std::pair<double, double>> goalRange() const;
        std::string circularValueText() const;
        std::string shortValueText() const;
        platform::Text titledShortText() const;
        platform::Text durationValueText() const;
        platform::Text titledDurationText() const;
        std::string smallIconName() const;  // "lockscreen.<identifier>.vibrant.15"
        std::string largeIconName() const;  // "lockscreen.<identifier>.vibrant.22"

        platform::View familyContent(const platform::EnvironmentValues& env) const;
        platform::View inlineView() const;
        platform::View circularView(double value, std::optional<std::pair<double, double>> range,
                                    const std::string& text, const std::string& imageName) const;
        platform::View rectangularView() const;
        platform::View chartHeader() const;
        // Each day's pickups (0 when absent), the stored pickup goal, and the
        // truncated mean of the days with at least one pickup.
        Week<std::int64_t> pickupsWeek() const;
        // Each day's figure (0 when absent), the stored goal of screen or sleep time,
        // and the mean of the days above 0.
        Week<double> durationWeek() const;
        platform::View pickupsChart() const;
        platform::View durationChart() const;
        URLScheme link(const platform::EnvironmentValues& env) const;
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
