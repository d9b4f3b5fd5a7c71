#pragma once
// The entries of the focus-of-days widget: one chart series (a tag, or all tags,
// over this week or this month, with the tag's icon and goal) and the whole entry
// of two series beside today's focus entry. Built on every provider request from
// the configuration intent and the shared records; plain values, any thread. The
// chart description (range, labels, lines, colours, bars) is made when a view asks.
#include <optional>
#include <string>
#include <vector>

#include "core/Intents/Intents.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/graphics/Geometry.hpp"
#include "shared/FocusTimeToday.hpp"
#include "widgets/focus/FocusEntry.hpp"
#include "widgets/shell/ChartView.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

// One chart series. (The type name is spelled as the system has always spelled it.)
struct FocusOfDaysEntrySignleTag {
    platform::Date date;
    WidgetTheme configurationTheme;
    DateRange dateRange;  // raw 0 reads as a week
    FocusTimeOfDays focusTimeOfDays;
    FocusWidgetTag focusTag;           // the all-tags option when the chart names no tag
    std::optional<std::string> tagId;  // none for all tags
    WidgetEnvironmentValues widgetEnvironment;

    // Reads this week's or this month's days from the suite.
    FocusOfDaysEntrySignleTag(platform::Date date, WidgetTheme configurationTheme, DateRange dateRange,
                              const std::optional<FocusWidgetTag>& focusTag);

    bool isMonth() const { return dateRange == DateRange::monthly; }

    // Seconds over the days: the largest day (0 without days), the sum, and the mean
    // of the days with focus time (0 when none has any).
    double maxFocusTime() const;
    double totalFocusTime() const;
    double averageFocusTime() const;

    // How many days up to the end of today reached the goal (at least it) or kept
    // the limit (at most it); 0 without a goal. Days after today never count.
    int goalReachedDays() const;

    // The vertical axis of the chart: 0 to `top` in steps of `unit`.
    struct ChartScale {
        double bottom = 0;
        double top = 0;
        double unit = 0;
        int divisions = 0;
    };
    ChartScale chartScale(bool isSmall) const;
    // The values the vertical labels stand at (none for a small chart outside StandBy).
    std::vector<double> axisLabelValues(bool isSmall) const;
    // A label's text from the seconds themselves: "0S", "5M", "2H", "1H30M".
    static std::string axisLabelText(double seconds);
    // One point per day with focus time: (position from 1, seconds).
    std::vector<platform::Point> chartPoints() const;
    // Dark chart colours: StandBy, the dark theme, or the system theme in a dark scheme.
    bool isDarkStyled(platform::ColorScheme colorScheme) const;
    // "-dark" in StandBy, else the theme's suffix.
    std::string colorSuffix() const;
    bool isGoal() const { return focusTimeOfDays.goal() && focusTimeOfDays.goal()->isGoal; }

    // The bar chart of the days: the small layout's (three divisions, no titles,
    // labels only in StandBy) or the medium one's, coloured for the theme, StandBy
    // and the goal or limit. Always present.
    std::optional<ChartView> chartView(bool isSmall, platform::ColorScheme colorScheme) const;
};

struct FocusOfDaysEntry {
    platform::Date date;
    FocusEntry focusEntry;
    FocusOfDaysEntrySignleTag weeklyEntry;   // the first chart option
    FocusOfDaysEntrySignleTag monthlyEntry;  // the second, else the first again
    WidgetEnvironmentValues widgetEnvironment;

    FocusOfDaysEntry(platform::Date date, const FocusTimeOfDaysConfigurationIntent& configuration);

    // A copy drawn under `environment`: the entry's and its three parts' environments replaced.
    FocusOfDaysEntry withEnvironment(const WidgetEnvironmentValues& environment) const;
};

}  // namespace dorvane
