#include "widgets/shell/LSWeekChartView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Calendar.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {

int lsWeekdayNumber(platform::Date date) {
    return platform::Calendar::current().component(platform::Calendar::Component::weekday, date);
}

namespace lsweekchart {
namespace {

double usable(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

platform::StrokeStyle dashed() {
    platform::StrokeStyle style;
    style.lineWidth = 1;
    style.lineCap = platform::StrokeStyle::LineCap::butt;
    style.lineJoin = platform::StrokeStyle::LineJoin::miter;
    style.miterLimit = 10;
    style.dash = {2};
    style.dashPhase = 0;
    return style;
}

}  // namespace

double durationTop(double maximum) {
    const double m = usable(maximum);
    if (m < 300) return 300;
    const double step = m < 600 ? 600 : m < 1200 ? 1200 : m < 1800 ? 1800 : 3600;
    return std::ceil(m / step) * step;
}

std::int64_t countTop(std::int64_t maximum) {
    if (maximum <= 0) return 0;
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(maximum) / 10) * 10);
}

std::string durationLabel(double seconds) {
    const double v = usable(seconds);
    const auto whole = static_cast<std::int64_t>(std::min(v, 9.2e18));
    const std::int64_t h = whole / 3600;
    const std::int64_t r = whole - h * 3600;
    const std::int64_t m = r / 60;
    const std::int64_t s = r - m * 60;
    if (h == 0) return m != 0 ? std::to_string(m) + "m" : std::to_string(s) + "s";
    return m != 0 ? std::to_string(h) + "h" + std::to_string(m) + "m" : std::to_string(h) + "h";
}

platform::View chart(const std::vector<Bar>& bars, std::optional<double> goal, double average, bool counts,
                     platform::Date now) {
    double maximum = 0;
    for (const auto& bar : bars) maximum = std::max(maximum, counts ? bar.value : usable(bar.value));
    const double top =
        counts ? static_cast<double>(countTop(static_cast<std::int64_t>(maximum))) : durationTop(maximum);
    const double floor = counts ? static_cast<double>(std::max<std::int64_t>(static_cast<std::int64_t>(top) / 20, 1))
                                : std::max(top / 20, 1.0);

    const platform::Calendar calendar = platform::Calendar::current();
    const platform::Date startOfToday = calendar.startOfDay(now);
    std::vector<platform::charts::ChartMark> marks;
    double highest = top;
    for (const auto& bar : bars) {
        platform::charts::BarMark mark;
        mark.x = std::to_string(lsWeekdayNumber(bar.weekday));
        mark.y = std::max(counts ? bar.value : usable(bar.value), floor);
        mark.widthRatio = 0.4;
        mark.opacity = calendar.isDateInSameDay(bar.weekday, now) ? 1.0 : bar.weekday < startOfToday ? 0.8 : 0.5;
        mark.xLabel = "Date";
        mark.yLabel = counts ? "Value" : "Time";
        highest = std::max(highest, mark.y);
        marks.push_back(mark);
    }
    // The rules span the whole plot; each is drawn once, and only with points. They
    // take the inherited foreground, as the chart's own marks do on the platform.
    if (!bars.empty() && goal && *goal <= top) {
        platform::charts::RuleMark rule;
        rule.y = *goal;
        rule.foreground = platform::Paint(platform::HierarchicalStyle::primary);
        rule.lineStyle = dashed();
        rule.yLabel = "Goal";
        marks.push_back(rule);
    }
    if (!bars.empty() && (counts ? average >= 1 : average > 0)) {
        platform::charts::RuleMark rule;
        rule.y = average;
        rule.foreground = platform::Paint(platform::HierarchicalStyle::primary);
        rule.lineStyle = dashed();
        rule.opacity = 0.1;
        rule.yLabel = "Average";
        highest = std::max(highest, average);
        marks.push_back(rule);
    }

    platform::charts::AxisMarks yAxis;
    yAxis.position = platform::charts::AxisMarks::Position::leading;
    // Every multiple of the top within the plotted range: 0 and the top; 0 alone
    // when the top is 0 (a count week without counts).
    std::vector<double> values{0};
    if (top > 0) values.push_back(top);
    yAxis.values = values;
    yAxis.firstAnchor = platform::Alignment::bottomTrailing;
    yAxis.anchor = platform::Alignment::trailing;
    yAxis.spacing = -3;
    if (counts)
        yAxis.label = [](double value) {
            return WidgetAssets::text("%lld",
                                      {platform::Text::verbatim(std::to_string(static_cast<std::int64_t>(value)))});
        };
    else
        yAxis.label = [](double value) { return platform::Text::verbatim(durationLabel(value)); };
    platform::charts::AxisMarks xAxis;
    xAxis.position = platform::charts::AxisMarks::Position::bottom;
    xAxis.hidden = true;
    return platform::charts::Chart(std::move(marks))
        .yDomain(0, std::max(highest, 1.0))
        .yAxis(yAxis)
        .xAxis(xAxis)
        .view()
        .identifier("lsweekchart");
}

}  // namespace lsweekchart
}  // namespace dorvane
