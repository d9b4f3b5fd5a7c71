// The week chart of one screen-time figure: scale, labels, points and the
// palette's style, as a ChartView value.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Calendar.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeChart.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace {

// A duration read from the value itself (not as a clock time, which daylight
// saving shifts and which wraps at a day).
std::string durationLabel(double v) {
    long long total = std::isfinite(v) ? static_cast<long long>(v) : 0;
    long long h = total / 3600, m = total % 3600 / 60, sec = total % 60;
    char buffer[48];
    if (h != 0 && m != 0)
        std::snprintf(buffer, sizeof buffer, "%.1fh", static_cast<double>(h) + static_cast<double>(m) / 60.0);
    else if (h != 0)
        std::snprintf(buffer, sizeof buffer, "%lldh", h);
    else if (m != 0)
        std::snprintf(buffer, sizeof buffer, "%lldm", m);
    else
        std::snprintf(buffer, sizeof buffer, "%llds", sec);
    return buffer;
}

}  // namespace

ChartView::AxisLabel makeYLabel(int index, const ScreenTimeValue& valueType, double step, double lower) {
    double value = index * step + lower;
    std::string text;
    switch (valueType.kind()) {
        case ScreenTimeValue::Kind::timeInterval:
            text = durationLabel(value);
            break;
        case ScreenTimeValue::Kind::times: {
            long long whole = std::isfinite(value) ? static_cast<long long>(value) : 0;
            text = std::to_string(whole);
            value = static_cast<double>(whole);
            break;
        }
        case ScreenTimeValue::Kind::dateOffset:
            text = timeOfDayText(value, WatchDatabase::shared().using24HoursFormat());
            break;
    }
    return ChartView::AxisLabel(text, value);
}

std::vector<ChartView::AxisLabel> makeYLabels(const ScreenTimeValue& valueType, int count, double step, double lower,
                                              double upper) {
    std::vector<ChartView::AxisLabel> labels;
    for (int i = 0; i < count; ++i) {
        ChartView::AxisLabel label = makeYLabel(i, valueType, step, lower);
        if (label.value <= upper) labels.push_back(label);
    }
    return labels;
}

ChartView makeChartView(ScreenTimeProperty property, const std::vector<ScreenTimeData>& screenTimeDatas) {
    auto average = averageValue(property, screenTimeDatas);
    auto range = valueRangs(property, screenTimeDatas);
    auto limit = limitValue(property);
    ScreenTimeValue type = valueType(property);
    bool line = type.kind() == ScreenTimeValue::Kind::dateOffset;

    double lower = line && range ? range->first.cgFloat().value_or(0) : 0;
    double upper = range ? range->second.cgFloat().value_or(0) : 0;
    if (limit && limit->cgFloat() && *limit->cgFloat() > upper) upper = 1.2 * *limit->cgFloat();
    double unit;
    switch (type.kind()) {
        case ScreenTimeValue::Kind::timeInterval:
            unit = upper > 1800 ? 1800 : upper > 600 ? 600 : 300;
            break;
        case ScreenTimeValue::Kind::times:
            unit = 10;
            break;
        default:
            unit = 1800;
            break;
    }
    if (lower == upper) {
        if (line) {
            lower -= unit;
            upper += unit;
        } else {
            upper += 2 * unit;
        }
    }
    double grid = unit * std::max(1.0, std::ceil(std::max(0.0, upper - lower) / 3 / unit));
    ChartView::ClosedRange yAxis{grid * std::floor(lower / grid), grid * std::ceil(upper / grid)};
    auto labels = makeYLabels(type, 3, grid, yAxis.lowerBound, yAxis.upperBound);

    bool mondayFirst = WatchDatabase::shared().weekStartsFromMonday();
    auto calendar = platform::Calendar::current();
    std::vector<platform::Point> points;
    for (const auto& day : screenTimeDatas) {
        auto y = value(day, property).cgFloat();
        if (!y) continue;
        int weekday = calendar.component(platform::Calendar::Component::weekday, day.startOfDay);
        int x = mondayFirst ? (weekday == 1 ? 7 : weekday - 1) : weekday;
        points.push_back({static_cast<double>(x), *y});
    }
    std::optional<double> averageLine = average ? average->cgFloat() : std::nullopt;
    std::optional<double> baseline = limit ? limit->cgFloat() : std::nullopt;
    auto dataSource = ChartView::DataSource::week(labels, averageLine, baseline, points, yAxis, mondayFirst);

    ChartView::Style style;
    style.xAxisLabelFont = platform::Font::systemFont(10, platform::Font::Weight::medium);
    style.xAxisLabelColor = UIColor::hex676767();
    style.averageLineColor = platform::Color::white(1, 0.5);
    style.baselineColor = UIColor::hexFE9A6B().withAlpha(0.8);
    if (line) {
        ChartView::LineViewConfiguration configuration;
        configuration.lineColor = UIColor::hex659EF0();
        configuration.fillGradient = {{platform::DynamicColor(UIColor::hex659EF0().withAlpha(0.6)), 0},
                                      {platform::DynamicColor(UIColor::hex659EF0().withAlpha(0.05)), 1}};
        return ChartView(dataSource, style, ChartView::ChartType::line(configuration));
    }
    ChartView::BarChartViewConfiguration configuration;
    configuration.barColor = UIColor::hex659EF0();
    configuration.barHighlightColor = UIColor::hexFE9A6B();
    configuration.highlightIfEqualToBaseline = false;
    configuration.barBackgroundColor = platform::Color::white(1, 0.1);
    configuration.barBackgroundHeight = ChartView::BarBackgroundHeight::maximum;
    configuration.barSpacing = 12;
    configuration.barCornerRadiusPercent = 0.5;
    return ChartView(dataSource, style, ChartView::ChartType::bar(configuration));
}

}  // namespace dorvane
