// The chart of one figure of the screen-time-of-days widget: its points, goal,
// y axis and labels, titles, style and bar or line plot.
#include "core/Extensions/Colors.hpp"
#include "widgets/screentime/ScreenTimeOfDaysEntry.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {

namespace {

using Kind = ScreenTimeValue::Kind;
using platform::Color;
using platform::DynamicColor;
using platform::Font;

DynamicColor withOpacity(const DynamicColor& color, double opacity) {
    return DynamicColor(color.light().withAlpha(color.light().alpha * opacity),
                        color.dark().withAlpha(color.dark().alpha * opacity));
}

// The highlight colours of the palette, the same in every theme.
DynamicColor highlight() {
    return colorFromHex("FE9A6B");
}
DynamicColor highlightCool() {
    return colorFromHex("659EF0");
}

}  // namespace

std::vector<platform::Point> ScreenTimeOfDaysEntrySingleData::chartPoints() const {
    std::vector<platform::Point> points;
    for (const auto& day : screenTimeOfDays) {
        auto value = screenTimeValue(day, screenTimeType).realValue();
        if (value) points.push_back({static_cast<double>(chartPosition(day, dateRange)), *value});
    }
    return points;
}

std::vector<ChartView::AxisLabel> ScreenTimeOfDaysEntrySingleData::yAxisLabels(bool isSmall, Kind kind, int count,
                                                                               double step, double lower,
                                                                               double upper) const {
    std::vector<ChartView::AxisLabel> labels;
    if (isSmall && !widgetEnvironment.isStandBy) return labels;
    for (int i = 0; i < count; ++i) {
        double value = lower + i * step;
        if (value > upper) continue;
        std::optional<double> minWidth;
        if (kind == Kind::times)
            value = static_cast<double>(static_cast<std::int64_t>(value));
        else if (!isSmall)
            minWidth = 35;
        labels.push_back(ChartView::AxisLabel{axisLabelText(kind, value), value, minWidth});
    }
    return labels;
}

DynamicColor ScreenTimeOfDaysEntrySingleData::barBackgroundColor(bool isWeekly, bool isDark) const {
    if (widgetEnvironment.isStandBy) return WidgetColors::widgetBlue().withAlpha(0.2);
    const DynamicColor subText = WidgetAssets::color("subText");
    if (isWeekly) return isDark ? DynamicColor(Color::black().withAlpha(0.15)) : withOpacity(subText, 0.05);
    return isDark ? withOpacity(subText, 0.3) : DynamicColor(Color::black().withAlpha(0.05));
}

ChartView ScreenTimeOfDaysEntrySingleData::chartView(bool isSmall, platform::ColorScheme colorScheme) const {
    const Kind kind = ScreenTimeValue::kindOf(screenTimeType).kind();
    const auto goal = chartGoal(screenTimeType);
    std::optional<std::pair<double, double>> range;
    if (auto values = valueRange(screenTimeType))
        range = std::pair{*values->first.realValue(), *values->second.realValue()};
    const ScreenTimeAxisScale scale = axisScale(kind, range, goal, isSmall);
    auto labels = yAxisLabels(isSmall, kind, scale.count, scale.step, scale.bottom, scale.top);

    const bool isStandBy = widgetEnvironment.isStandBy;
    const bool isDark = isStandBy || configurationTheme == WidgetTheme::dark ||
                        ((configurationTheme == WidgetTheme::unknown || configurationTheme == WidgetTheme::system) &&
                         colorScheme == platform::ColorScheme::dark);
    std::string suffix;
    if (isStandBy || configurationTheme == WidgetTheme::dark)
        suffix = "-dark";
    else if (configurationTheme == WidgetTheme::light)
        suffix = "-light";
    const DynamicColor textColor = WidgetAssets::color("subText" + suffix);

    std::optional<std::string> averageTitle, baselineTitle;
    if (!isSmall) {
        averageTitle = "Avg.";
        baselineTitle = "Limit";
    }
    auto dataSource =
        ChartView::DataSource::period(dateRange, date, chartPoints(), {scale.bottom, scale.top}, labels,
                                      averageValue(screenTimeType).realValue(), goal, averageTitle, baselineTitle);

    ChartView::Style style;
    style.xAxisLabelFont = Font::systemFont(dateRange == DateRange::monthly ? 10 : 9, Font::Weight::medium);
    style.xAxisLabelColor = textColor;
    style.averageLineColor = withOpacity(isDark ? DynamicColor(Color::white()) : textColor, 0.5);
    style.baselineColor = isStandBy ? DynamicColor(WidgetColors::widgetOrange()) : withOpacity(highlight(), 0.5);

    const DynamicColor blue = isStandBy ? DynamicColor(WidgetColors::widgetBlue()) : highlightCool();
    const DynamicColor orange = isStandBy ? DynamicColor(WidgetColors::widgetOrange()) : highlight();
    if (kind == Kind::dateOffset) {
        ChartView::LineViewConfiguration line{blue, {{withOpacity(blue, 0.6), 0}, {withOpacity(blue, 0.05), 1}}};
        return ChartView{dataSource, style, ChartView::ChartType::line(line)};
    }
    const bool isWeekly = dateRange != DateRange::monthly;
    double spacing;
    if (isSmall)
        spacing = isWeekly ? (isStandBy ? 10 : 13) : 1;
    else
        spacing = isWeekly ? 10 : 2;
    ChartView::BarChartViewConfiguration bar{
        blue,    orange, false, barBackgroundColor(isWeekly, isDark), ChartView::BarBackgroundHeight::minimum,
        spacing, 0.5};
    return ChartView{dataSource, style, ChartView::ChartType::bar(bar)};
}

}  // namespace dorvane
