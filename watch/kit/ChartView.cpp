#include "watch/kit/ChartView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Builder.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/kit/WeekdaySymbols.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Rect;
using platform::View;

ChartView::DataSource ChartView::DataSource::week(std::vector<AxisLabel> yLabels, std::optional<double> averageLine,
                                                  std::optional<double> baseline, std::vector<platform::Point> values,
                                                  std::pair<double, double> yAxis) {
    DataSource source;
    source.xAxis = {1, 7};
    source.yAxis = yAxis;
    source.yLabels = std::move(yLabels);
    source.averageLine = averageLine;
    source.baseline = baseline;
    source.values = std::move(values);
    source.xPlaceholders = {1, 2, 3, 4, 5, 6, 7};
    auto symbols = veryShortWeekdaySymbols();
    if (WatchDatabase::shared().weekStartsFromMonday()) std::rotate(symbols.begin(), symbols.begin() + 1, symbols.end());
    for (std::size_t i = 0; i < symbols.size(); ++i) source.xLabels.emplace_back(symbols[i], static_cast<double>(i + 1));
    return source;
}

namespace {

constexpr double kYLabelColumn = 36;
constexpr double kXLabelRow = 14;

platform::Paint paint(const platform::Color& color) {
    return platform::Paint(platform::DynamicColor(color));
}

// A view of `size` placed at `origin` of the chart's own space.
View at(const View& view, double x, double y, double width, double height) {
    return view.frame(std::max(0.0, width), std::max(0.0, height)).padding(platform::EdgeInsets{y, x, 0, 0});
}

std::string plain(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

View dashedLine(const platform::Color& color, const Rect& plot, double y, const std::string& name) {
    platform::StrokeStyle dashed;
    dashed.lineWidth = 1;
    dashed.dash = {3, 3};
    platform::Shape line = platform::Shape::path("Line", [](const Rect& r) {
        platform::Path path;
        path.moveTo({r.minX(), r.minY() + r.height() / 2});
        path.lineTo({r.maxX(), r.minY() + r.height() / 2});
        return path;
    });
    return at(ui::Stroke(line, paint(color), dashed).identifier(name), plot.minX(), y - 1, plot.width(), 2);
}

}  // namespace

View ChartView::body(const platform::EnvironmentValues&) const {
    ChartView chartView = *this;
    return ui::GeometryReader([chartView](platform::Size size) {
               const DataSource& source = chartView.dataSource;
               double column = source.yLabels.empty() ? 0 : kYLabelColumn;
               Rect plot(0, 0, std::max(0.0, size.width - column), std::max(0.0, size.height - kXLabelRow));
               double count = std::max(1.0, source.xAxis.second - source.xAxis.first + 1);
               double slot = plot.width() / count;
               auto xOf = [&](double x) { return plot.minX() + slot * (x - source.xAxis.first) + slot / 2; };
               double span = source.yAxis.second - source.yAxis.first;
               auto yOf = [&](double v) {
                   double t = span > 0 ? (v - source.yAxis.first) / span : 0;
                   return plot.maxY() - std::clamp(t, 0.0, 1.0) * plot.height();
               };
               std::vector<View> layers;
               if (const auto* bar = std::get_if<BarChartViewConfiguration>(&chartView.chart)) {
                   double width = std::max(2.0, (plot.width() - bar->barSpacing * (count - 1)) / count);
                   TopRoundedCorner corner{width * bar->barCornerRadiusPercent};
                   for (double x : source.xPlaceholders) {
                       // The track: the full plot height, or as low as the lowest bar.
                       double top = bar->barBackgroundHeight == BarBackgroundHeight::maximum ? plot.minY()
                                                                                              : yOf(source.yAxis.first);
                       layers.push_back(at(ui::Fill(corner.shape(), paint(bar->barBackgroundColor)),
                                           xOf(x) - width / 2, top, width, plot.maxY() - top));
                   }
                   for (const auto& point : source.values) {
                       bool highlighted = source.baseline && (point.y > *source.baseline ||
                                                              (bar->highlightIfEqualToBaseline && point.y == *source.baseline));
                       double top = yOf(point.y);
                       layers.push_back(at(ui::Fill(corner.shape(),
                                                    paint(highlighted ? bar->barHighlightColor : bar->barColor))
                                               .identifier("chart.bar." + plain(point.x)),
                                           xOf(point.x) - width / 2, top, width, plot.maxY() - top));
                   }
               } else {
                   const auto& line = std::get<LineViewConfiguration>(chartView.chart);
                   std::vector<platform::Point> points = source.values;
                   std::sort(points.begin(), points.end(), [](auto a, auto b) { return a.x < b.x; });
                   std::vector<platform::Point> screen;
                   for (const auto& p : points) screen.push_back({xOf(p.x), yOf(p.y)});
                   if (!screen.empty()) {
                       // Both shapes fill the chart's frame: points are moved to where it stands.
                       platform::Shape area = platform::Shape::path("LineArea", [screen, plot](const Rect& r) {
                           platform::Path path;
                           path.moveTo({r.minX() + screen.front().x, r.minY() + plot.maxY()});
                           for (const auto& p : screen) path.lineTo({r.minX() + p.x, r.minY() + p.y});
                           path.lineTo({r.minX() + screen.back().x, r.minY() + plot.maxY()});
                           path.close();
                           return path;
                       });
                       platform::Shape stroke = platform::Shape::path("Line", [screen](const Rect& r) {
                           platform::Path path;
                           path.moveTo({r.minX() + screen.front().x, r.minY() + screen.front().y});
                           for (const auto& p : screen) path.lineTo({r.minX() + p.x, r.minY() + p.y});
                           return path;
                       });
                       platform::StrokeStyle style;
                       style.lineWidth = 2;
                       style.lineJoin = platform::StrokeStyle::LineJoin::round;
                       layers.push_back(ui::Fill(area, platform::Paint(line.fillGradient))
                                            .frame(size.width, size.height)
                                            .identifier("chart.area"));
                       layers.push_back(
                           ui::Stroke(stroke, paint(line.lineColor), style).frame(size.width, size.height).identifier("chart.line"));
                       for (std::size_t i = 0; i < screen.size(); ++i)
                           layers.push_back(at(ui::Circle().foregroundStyle(paint(line.lineColor))
                                                   .identifier("chart.point." + plain(points[i].x)),
                                               screen[i].x - 2.5, screen[i].y - 2.5, 5, 5));
                   }
               }
               if (source.averageLine)
                   layers.push_back(dashedLine(chartView.style.averageLineColor, plot, yOf(*source.averageLine), "chart.average"));
               if (source.baseline)
                   layers.push_back(dashedLine(chartView.style.baselineColor, plot, yOf(*source.baseline), "chart.baseline"));
               platform::Font yFont = chartView.style.yAxisLabelFont.value_or(platform::Font::systemFont(9));
               platform::Color yColor = chartView.style.yAxisLabelColor.value_or(platform::Color::white(1, 0.6));
               for (const auto& label : source.yLabels)
                   layers.push_back(at(ui::Verbatim(label.text).font(yFont).foregroundColor(yColor).view().lineLimit(1)
                                           .minimumScaleFactor(0.6)
                                           .frame(column - 2, 12, platform::Alignment::leading)
                                           .identifier("chart.y." + label.text),
                                       plot.maxX() + 2, yOf(label.value) - 6, column - 2, 12));
               for (const auto& label : source.xLabels)
                   layers.push_back(at(ui::Verbatim(label.text)
                                           .font(chartView.style.xAxisLabelFont)
                                           .foregroundColor(chartView.style.xAxisLabelColor)
                                           .view()
                                           .lineLimit(1)
                                           .frame(slot, kXLabelRow)
                                           .identifier("chart.x." + plain(label.value)),
                                       xOf(label.value) - slot / 2, plot.maxY(), slot, kXLabelRow));
               return ui::ZStack(platform::Alignment::topLeading, std::move(layers))
                   .frame(size.width, size.height, platform::Alignment::topLeading);
           })
        // A chart is not squeezed below a readable height by the spacers around it.
        .frame({.minHeight = 44, .maxHeight = ui::inf})
        .identifier("chartView");
}

View ChartView::view() const {
    return ui::Component("ChartView", *this, {{"kind", isBar() ? "bar" : "line"}});
}

}  // namespace dorvane
