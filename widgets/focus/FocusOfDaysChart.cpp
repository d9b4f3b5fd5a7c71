// The chart description of a focus-of-days series (FocusOfDaysEntrySignleTag::chartView).
#include "core/Extensions/Colors.hpp"
#include "widgets/focus/FocusOfDaysEntry.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {

namespace {

platform::DynamicColor withOpacity(const platform::DynamicColor& color, double opacity) {
    return platform::DynamicColor(color.light().withAlpha(color.light().alpha * opacity),
                                  color.dark().withAlpha(color.dark().alpha * opacity));
}

}  // namespace

std::optional<ChartView> FocusOfDaysEntrySignleTag::chartView(bool isSmall, platform::ColorScheme colorScheme) const {
    const bool standBy = widgetEnvironment.isStandBy;
    const bool dark = isDarkStyled(colorScheme);
    const bool goalToReach = isGoal();
    const auto& goal = focusTimeOfDays.goal();
    const auto subText = WidgetAssets::color("subText" + colorSuffix());
    const platform::DynamicColor teal = WidgetColors::widgetTeal();
    const platform::DynamicColor highlight = Colors::highlight();
    const platform::DynamicColor highlightCool = Colors::highlightCool();

    auto scale = chartScale(isSmall);
    std::vector<ChartView::AxisLabel> yLabels;
    for (double value : axisLabelValues(isSmall)) {
        ChartView::AxisLabel label;
        label.text = axisLabelText(value);
        label.value = value;
        if (!isSmall) label.minWidth = 35;
        yLabels.push_back(std::move(label));
    }
    std::optional<std::string> averageTitle, baselineTitle;
    if (!isSmall) {
        averageTitle = "Avg.";
        if (goal) baselineTitle = goalToReach ? "Goal" : "Limit";
    }
    auto dataSource = ChartView::DataSource::period(
        dateRange, date, chartPoints(), {scale.bottom, scale.top}, std::move(yLabels), averageFocusTime(),
        goal ? std::optional<double>(goal->goal) : std::nullopt, averageTitle, baselineTitle);

    ChartView::Style style;
    style.xAxisLabelFont = platform::Font::systemFont(isMonth() ? 9 : 10, platform::Font::Weight::medium);
    style.xAxisLabelColor = subText;
    style.averageLineColor = withOpacity(dark ? platform::DynamicColor(platform::Color::white()) : subText, 0.5);
    if (standBy)
        style.baselineColor = goalToReach ? teal : platform::DynamicColor(WidgetColors::widgetOrange());
    else
        style.baselineColor = goalToReach ? withOpacity(highlightCool, 0.8) : withOpacity(highlight, 0.5);

    ChartView::BarChartViewConfiguration bars;
    if (standBy) {
        bars.barColor = withOpacity(teal, 0.7);
        bars.barHighlightColor = teal;
    } else if (goalToReach) {
        bars.barColor = withOpacity(highlightCool, 0.4);
        bars.barHighlightColor = highlightCool;
    } else {
        bars.barColor = highlightCool;
        bars.barHighlightColor = highlight;
    }
    bars.highlightIfEqualToBaseline = goalToReach;
    if (standBy)
        bars.barBackgroundColor = withOpacity(teal, 0.5);
    else if (!isMonth())
        bars.barBackgroundColor = dark ? platform::DynamicColor(platform::Color::black().withAlpha(0.15))
                                       : withOpacity(WidgetAssets::color("subText"), 0.05);
    else
        bars.barBackgroundColor = dark ? withOpacity(WidgetAssets::color("subText"), 0.3)
                                       : platform::DynamicColor(platform::Color::black().withAlpha(0.05));
    bars.barBackgroundHeight = ChartView::BarBackgroundHeight::minimum;
    if (isSmall)
        bars.barSpacing = isMonth() ? 1 : (standBy ? 10 : 13);
    else
        bars.barSpacing = isMonth() ? 2 : 10;
    bars.barCornerRadiusPercent = 0.5;
    return ChartView(std::move(dataSource), std::move(style), ChartView::ChartType::bar(std::move(bars)));
}

}  // namespace dorvane
