// What a ChartView draws inside its plot: the tracks and bars or the line and
// its area, the two dashed reference lines and their titles.
#include <algorithm>
#include <cmath>

#include "platform/ui/Builder.hpp"
#include "widgets/shell/ChartView.hpp"
#include "widgets/shell/DashLine.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

#ifndef DORVANE_WATCH
#include "widgets/shell/WidgetAssets.hpp"
#endif

namespace dorvane {

namespace ui = platform::ui;
using platform::Point;
using platform::View;

namespace {

#ifdef DORVANE_WATCH
// The watch draws bars with their top corners rounded and a square foot.
platform::Shape barShape(double radius) {
    return platform::Shape::path("TopRoundedCorner", [radius](const platform::Rect& rect) {
        const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
        platform::Path path;
        path.moveTo({rect.minX(), rect.maxY()});
        path.lineTo({rect.minX(), rect.minY() + r});
        if (r > 0) path.addArc({rect.minX() + r, rect.minY() + r}, r, M_PI, 1.5 * M_PI, true);
        path.lineTo({rect.maxX() - r, rect.minY()});
        if (r > 0) path.addArc({rect.maxX() - r, rect.minY() + r}, r, 1.5 * M_PI, 2 * M_PI, true);
        path.lineTo({rect.maxX(), rect.maxY()});
        path.close();
        return path;
    });
}
#else
platform::Shape barShape(double radius) {
    return platform::Shape::roundedRectangle(radius, true);
}
#endif

View filled(const ChartView::PlotRect& rect, double radius, const std::string& identifier) {
    const platform::Rect& f = rect.frame;
    return ui::Fill(barShape(radius), platform::Paint(rect.color))
        .frame(f.width(), f.height())
        .position((f.minX() + f.maxX()) / 2, (f.minY() + f.maxY()) / 2)
        .identifier(identifier + "." + std::to_string(rect.index));
}

// The control point of the curve from a towards b: halfway in x, at b's height.
Point controlPoint(Point a, Point b) {
    Point c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double d = std::abs(b.y - c.y);
    if (a.y < b.y) c.y += d;
    if (a.y > b.y) c.y -= d;
    return c;
}

// A quadratic curve from `from` as the cubic the path holds.
void quadTo(platform::Path& path, Point from, Point control, Point to) {
    path.curveTo({from.x + 2.0 / 3 * (control.x - from.x), from.y + 2.0 / 3 * (control.y - from.y)},
                 {to.x + 2.0 / 3 * (control.x - to.x), to.y + 2.0 / 3 * (control.y - to.y)}, to);
}

// Whether the value is on the baseline's highlighted side.
bool highlighted(const ChartView::DataSource& data, double y, bool ifEqual) {
    if (!data.baseline) return false;
    return y > *data.baseline || (y == *data.baseline && ifEqual);
}

}  // namespace

ChartView::BarPlot ChartView::barPlot(const DataSource& data, platform::Size plot,
                                      const BarChartViewConfiguration& configuration, bool isPrivacySensitive) {
    const double w = plot.width, h = plot.height;
    BarPlot result;
    result.barWidth = barWidth(data, w, configuration.barSpacing);
    const double bw = result.barWidth;
    result.cornerRadius = configuration.barCornerRadiusPercent * bw;
    for (std::size_t i = 0; i < data.xPlaceholders.size(); ++i) {
        const double x = data.xPlaceholders[i];
        if (std::any_of(data.values.begin(), data.values.end(), [x](const Point& p) { return p.x == x; })) continue;
        const double cx = barX(data, x, w, bw);
        const bool full = configuration.barBackgroundHeight == BarBackgroundHeight::maximum;
        const double height = full ? h : bw;
        result.tracks.push_back(
            {platform::Rect(cx - bw / 2, h - height, bw, height), configuration.barBackgroundColor, i});
    }
    if (isPrivacySensitive) return result;
    for (std::size_t j = 0; j < data.values.size(); ++j) {
        const Point value = data.values[j];
        const double barH = h * data.yAxis.fraction(value.y) > bw ? h * data.yAxis.fraction(value.y) : bw;
        const double cx = barX(data, value.x, w, bw);
        const auto color = highlighted(data, value.y, configuration.highlightIfEqualToBaseline)
                               ? configuration.barHighlightColor
                               : configuration.barColor;
        result.bars.push_back({platform::Rect(cx - bw / 2, h - barH, bw, barH), color, j});
    }
    return result;
}

std::vector<Point> ChartView::linePoints(const DataSource& data, platform::Size plot) {
    std::vector<Point> points;
    for (const auto& value : data.values)
        points.push_back({lineX(data, value.x, plot.width), yPosition(data, value.y, plot.height)});
    return points;
}

platform::Path ChartView::LinePath::path(const platform::Rect& rect) const {
    platform::Path path;
    if (points.empty()) return path;
    auto at = [&rect](Point p) { return Point{rect.minX() + p.x, rect.minY() + p.y}; };
    const Point first = at(points.front());
    if (close) {
        path.moveTo({first.x, rect.maxY()});
        path.lineTo(first);
    } else {
        path.moveTo(first);
    }
    if (points.size() == 2) {
        path.lineTo(at(points[1]));
    } else if (points.size() >= 3) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Point p = at(points[i - 1]), q = at(points[i]);
            const Point m{(p.x + q.x) / 2, (p.y + q.y) / 2};
            quadTo(path, p, controlPoint(m, p), m);
            quadTo(path, m, controlPoint(m, q), q);
        }
    }
    if (close) {
        path.lineTo({at(points.back()).x, rect.maxY()});
        path.close();
    }
    return path;
}

platform::Shape ChartView::LinePath::shape() const {
    return platform::Shape::path(close ? "LinePath.area" : "LinePath",
                                 [self = *this](const platform::Rect& rect) { return self.path(rect); });
}

namespace {

struct BarChartView {
    ChartView::DataSource dataSource;
    platform::Size size;
    ChartView::BarChartViewConfiguration configuration;

    View body(const platform::EnvironmentValues& env) const {
        const auto plot = ChartView::barPlot(dataSource, size, configuration, isPrivacySensitive(env));
        std::vector<View> tracks, bars;
        for (const auto& track : plot.tracks) tracks.push_back(filled(track, plot.cornerRadius, "chart.track"));
        for (const auto& bar : plot.bars) bars.push_back(filled(bar, plot.cornerRadius, "chart.bar"));
        return ui::ZStack(platform::Alignment::topLeading,
                          {dvWidgetAccentable(ui::ZStack(platform::Alignment::topLeading, std::move(tracks)), true),
                           dvWidgetAccentable(ui::ZStack(platform::Alignment::topLeading, std::move(bars)), true)});
    }
};

struct LineChartView {
    ChartView::DataSource dataSource;
    platform::Size size;
    ChartView::LineViewConfiguration configuration;

    View body(const platform::EnvironmentValues& env) const {
        const auto points = ChartView::linePoints(dataSource, size);
        platform::StrokeStyle style;
        style.lineWidth = 2;
        platform::LinearGradient gradient{configuration.fillGradient, platform::UnitPoint::top(),
                                          platform::UnitPoint::bottom()};
        View stack = ui::ZStack(
            platform::Alignment::center,
            {ui::Stroke(ChartView::LinePath{points, false}.shape(), platform::Paint(configuration.lineColor), style)
                 .identifier("chart.line"),
             ui::Gradient(gradient).clipShape(ChartView::LinePath{points, true}.shape()).identifier("chart.area")});
        return dvWidgetAccentable(stack.opacity(isPrivacySensitive(env) ? 0 : 1), true);
    }
};

}  // namespace

View ChartView::plot(platform::Size size) const {
    const double w = size.width, h = size.height;
    std::vector<View> layers;
    if (const auto* bar = chart.barConfiguration())
        layers.push_back(ui::Component("BarChartView", BarChartView{dataSource, size, *bar}).frame(w, h));
    else if (const auto* line = chart.lineConfiguration())
        layers.push_back(ui::Component("LineChartView", LineChartView{dataSource, size, *line}).frame(w, h));

    auto dash = [w](const platform::DynamicColor& color, double y) {
        return DashLine{1, 2, 2, color}.view().frame(w, 1).offset(0, y);
    };
    if (dataSource.averageLine)
        layers.push_back(dash(style.averageLineColor, yPosition(dataSource, *dataSource.averageLine, h))
                             .identifier("chart.average"));
    if (dataSource.baseline)
        layers.push_back(
            dvWidgetAccentable(dash(style.baselineColor, yPosition(dataSource, *dataSource.baseline, h)), true)
                .identifier("chart.baseline"));

#ifndef DORVANE_WATCH
    const bool averageTitle = dataSource.averageLine && dataSource.averageTitle;
    const bool baselineTitle = dataSource.baseline && dataSource.baselineTitle;
    if (averageTitle || baselineTitle) {
        const double ya = dataSource.averageLine ? yPosition(dataSource, *dataSource.averageLine, h) : 0;
        const double yb = dataSource.baseline ? yPosition(dataSource, *dataSource.baseline, h) : 0;
        const auto [titleA, titleB] = titlePositions(ya, yb, averageTitle && baselineTitle);
        auto title = [&](const std::string& key, const platform::DynamicColor& color, double y) {
            return WidgetAssets::text(key)
                .font(style.xAxisLabelFont)
                .foregroundColor(color)
                .fixedSize()
                .frame(std::nullopt, 1)
                .offset(w + 5, y);
        };
        if (averageTitle)
            layers.push_back(
                title(*dataSource.averageTitle, style.averageLineColor, titleA).identifier("chart.averageTitle"));
        if (baselineTitle)
            layers.push_back(dvWidgetAccentable(title(*dataSource.baselineTitle, style.baselineColor, titleB), true)
                                 .identifier("chart.baselineTitle"));
    }
#endif
    return ui::ZStack(platform::Alignment::topLeading, std::move(layers));
}

}  // namespace dorvane
