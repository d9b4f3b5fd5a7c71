#pragma once
// The entries of the screen-time-of-days widget: one configured figure over this
// week or this month (`ScreenTimeOfDaysEntrySingleData`: the item, its kind, the
// period's day records up to the entry's date, and the chart built from them), and
// the whole widget's entry with today's figures and its two chart slots.
// Plain values, rebuilt from the suite on every request; any one thread at a time.
#include <optional>
#include <utility>
#include <vector>

#include "core/Intents/Intents.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "widgets/screentime/ScreenTimeEntry.hpp"
#include "widgets/screentime/ScreenTimeOfDaysFigures.hpp"
#include "widgets/shell/ChartView.hpp"

namespace dorvane {

struct ScreenTimeOfDaysEntrySingleData {
    using ScreenTimeValue = dorvane::ScreenTimeValue;

    platform::Date date;
    WidgetTheme configurationTheme = WidgetTheme::unknown;
    ScreenTimeWidgetDataType item;
    ScreenTimeDataType screenTimeType = ScreenTimeDataType::screenTime;
    DateRange dateRange = DateRange::weekly;
    std::vector<ScreenTimeToday> screenTimeOfDays;
    WidgetEnvironmentValues widgetEnvironment;

    // `init(date:item:dateRange:theme:)`: the kind named by the item (screen time when
    // it names none), and the week's (range 0 or 1) or month's (2) day records from
    // the suite that do not start after `date`.
    ScreenTimeOfDaysEntrySingleData(platform::Date date, ScreenTimeWidgetDataType item, DateRange dateRange,
                                    WidgetTheme theme);

    ScreenTimeValue averageValue(ScreenTimeDataType type) const;
    std::optional<ScreenTimeValue> totalValue(ScreenTimeDataType type) const;
    std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> valueRange(ScreenTimeDataType type) const;

    // The day-by-day chart of the figure: bars for durations and counts, a line for
    // clock times, with the average and, for screen time and pickups, the limit.
    ChartView chartView(bool isSmall, platform::ColorScheme colorScheme) const;
    // The y labels of a scale: none in a small chart outside StandBy.
    std::vector<ChartView::AxisLabel> yAxisLabels(bool isSmall, ScreenTimeValue::Kind kind, int count, double step,
                                                  double lower, double upper) const;
    platform::DynamicColor barBackgroundColor(bool isWeekly, bool isDark) const;
    // The chart's points: x the day's slot, y its figure; days without one give none.
    std::vector<platform::Point> chartPoints() const;
};

struct ScreenTimeOfDaysEntry {
    platform::Date date;
    ScreenTimeEntry screenTimeEntry;
    ScreenTimeOfDaysEntrySingleData weeklyEntry;   // the first chart item
    ScreenTimeOfDaysEntrySingleData monthlyEntry;  // the second, or the first again
    WidgetEnvironmentValues widgetEnvironment;

    // `init(date:configuration:)`: without chart items both slots show screen time
    // over the week; items after the second are ignored.
    ScreenTimeOfDaysEntry(platform::Date date, const ScreenTimeOfDaysConfigurationIntent& configuration);

    // A copy whose own snapshot and those of its three sub-entries are `environment`.
    ScreenTimeOfDaysEntry withEnvironment(const WidgetEnvironmentValues& environment) const;
};

}  // namespace dorvane
