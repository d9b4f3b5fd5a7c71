#pragma once
// The extension's own bar and line chart, drawn with plain shapes and texts: its
// data (axes, labels, values, the slots of the period, an average line and a
// baseline with optional titles), its style, its kind, the builder that makes the
// x side of a week or a month, and the geometry every part of the drawing shares
// (plot size, axis-to-point mappings, bar width, where the titles go). The plot
// is `H0 − 17` high (the x-label row and its spacing below it) and as wide as what
// the y-label column (5 points apart) and the titles' 35-point margin leave.
//
// The watch application builds the same chart against its own shared library
// (DORVANE_WATCH): there bars and tracks have only their top corners rounded, the
// labels have no minimum width and there are no titles; its week builder takes
// the watch's own week-start setting.
//
// Values; drawn wherever the view framework evaluates views.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"

#ifndef DORVANE_WATCH
#include "core/Intents/IntentEnums.hpp"
#endif

namespace dorvane {

class ChartView {
public:
    // A closed range of axis values; the chart needs upper > lower.
    struct ClosedRange {
        double lowerBound = 0;
        double upperBound = 1;
        bool operator==(const ClosedRange&) const = default;
        // Where value lies from the lower bound (0) to the upper (1).
        double fraction(double value) const { return (value - lowerBound) / (upperBound - lowerBound); }
    };

    struct AxisLabel {
        AxisLabel() = default;
#ifndef DORVANE_WATCH
        AxisLabel(std::string text, double value, std::optional<double> minWidth = std::nullopt)
            : text(std::move(text)), value(value), minWidth(minWidth) {}
#else
        AxisLabel(std::string text, double value) : text(std::move(text)), value(value) {}
#endif
        std::string text;  // shown verbatim
        double value = 0;  // position on its axis, and the label's identity
#ifndef DORVANE_WATCH
        std::optional<double> minWidth = std::nullopt;  // y labels only: the least width of the label's box
#endif
        bool operator==(const AxisLabel&) const = default;
    };

    struct DataSource {
        ClosedRange xAxis;
        ClosedRange yAxis;
        std::vector<AxisLabel> xLabels;
        std::vector<AxisLabel> yLabels;  // empty: no y-label column
        std::optional<double> averageLine = std::nullopt;
        std::optional<double> baseline = std::nullopt;  // also the highlighting threshold of bars
#ifndef DORVANE_WATCH
        std::optional<std::string> averageTitle = std::nullopt;  // keys of the extension's strings table
        std::optional<std::string> baselineTitle = std::nullopt;
#endif
        std::vector<platform::Point> values;  // x is a slot position, y a height
        std::vector<double> xPlaceholders;    // every slot of the period

#ifndef DORVANE_WATCH
        // The week (raw 0 or 1: x 1…7 under the calendar's very short weekday
        // symbols, Monday first when the settings say so) or the month of `date`
        // (raw 2: x 1…days, labels 1, 5, 9, …, 25 and 29 when the month is longer
        // than 28 days); the y side and the values as given. Any other raw value
        // is read as a week.
        static DataSource period(DateRange dateRange, platform::Date date, std::vector<platform::Point> values,
                                 ClosedRange yAxis, std::vector<AxisLabel> yLabels, std::optional<double> averageLine,
                                 std::optional<double> baseline, std::optional<std::string> averageTitle,
                                 std::optional<std::string> baselineTitle);
#endif
        // The week, Monday first when `weekStartsFromMonday`.
        static DataSource week(std::vector<AxisLabel> yLabels, std::optional<double> averageLine,
                               std::optional<double> baseline, std::vector<platform::Point> values, ClosedRange yAxis,
                               bool weekStartsFromMonday);
        // The x labels of a week: the very short weekday symbols at 1…7.
        static std::vector<AxisLabel> weekLabels(bool weekStartsFromMonday);

        bool hasTitles() const;
    };

    struct Style {
        platform::Font xAxisLabelFont = platform::Font::systemFont(10);
        platform::DynamicColor xAxisLabelColor = platform::Color::black();
        std::optional<platform::Font> yAxisLabelFont = std::nullopt;
        std::optional<platform::DynamicColor> yAxisLabelColor = std::nullopt;
        platform::DynamicColor averageLineColor = platform::Color::black();
        platform::DynamicColor baselineColor = platform::Color::black();
    };

    enum class BarBackgroundHeight { minimum, maximum };

    struct BarChartViewConfiguration {
        platform::DynamicColor barColor = platform::Color::black();
        platform::DynamicColor barHighlightColor = platform::Color::black();
        bool highlightIfEqualToBaseline = false;
        platform::DynamicColor barBackgroundColor = platform::Color::clear();
        BarBackgroundHeight barBackgroundHeight = BarBackgroundHeight::minimum;
        double barSpacing = 0;
        double barCornerRadiusPercent = 0;  // of the bar width; 0.5: fully rounded ends
    };

    struct LineViewConfiguration {
        platform::DynamicColor lineColor = platform::Color::black();
        std::vector<platform::GradientColorStop> fillGradient;  // top to bottom
    };

    class ChartType {
    public:
        static ChartType line(LineViewConfiguration configuration) { return ChartType(std::move(configuration)); }
        static ChartType bar(BarChartViewConfiguration configuration) { return ChartType(std::move(configuration)); }
        const LineViewConfiguration* lineConfiguration() const { return std::get_if<0>(&value_); }
        const BarChartViewConfiguration* barConfiguration() const { return std::get_if<1>(&value_); }

    private:
        explicit ChartType(std::variant<LineViewConfiguration, BarChartViewConfiguration> value)
            : value_(std::move(value)) {}
        std::variant<LineViewConfiguration, BarChartViewConfiguration> value_;
    };

    // ---- geometry, in plot points: origin top-left, y down ----
    // Y(y) = H − H · fy.
    static double yPosition(const DataSource& data, double y, double plotHeight);
    // A line chart's x: W · fx.
    static double lineX(const DataSource& data, double x, double plotWidth);
    // (W − spacing · (n − 1)) / n for n slots.
    static double barWidth(const DataSource& data, double plotWidth, double barSpacing);
    // A bar chart's x of a bar's, track's or label's centre: bw / 2 + (W − bw) · fx.
    static double barX(const DataSource& data, double x, double plotWidth, double barWidth);
    // The plot's height in a chart of that height: |H0 − 17|.
    static double plotHeight(double chartHeight);
    // The titles' y positions: the lines' own, pushed apart symmetrically to 14
    // points when both are shown and closer than that (the average title goes up
    // when it is the upper one, down otherwise, ties included).
    static std::pair<double, double> titlePositions(double averageY, double baselineY, bool bothShown);

    // One filled rounded rectangle of a bar plot, in plot points.
    struct PlotRect {
        platform::Rect frame;
        platform::DynamicColor color;
        std::size_t index = 0;  // the slot (tracks) or the value (bars)
    };
    struct BarPlot {
        double barWidth = 0;
        double cornerRadius = 0;
        std::vector<PlotRect> tracks;  // slots that no value has exactly
        std::vector<PlotRect> bars;    // none when redacted for privacy
    };
    static BarPlot barPlot(const DataSource& data, platform::Size plot, const BarChartViewConfiguration& configuration,
                           bool isPrivacySensitive);

    // The line through the points (plot points) or, closed, the area under it down
    // to the rectangle's bottom: straight for two points, midpoint quadratic curves
    // for three or more, nothing to stroke for one, empty for none.
    struct LinePath {
        std::vector<platform::Point> points;
        bool close = false;
        platform::Path path(const platform::Rect& rect) const;
        platform::Shape shape() const;
    };
    static std::vector<platform::Point> linePoints(const DataSource& data, platform::Size plot);

    ChartView(DataSource dataSource, Style style, ChartType chart)
        : dataSource(std::move(dataSource)), style(std::move(style)), chart(std::move(chart)) {}

    DataSource dataSource;
    Style style;
    ChartType chart;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const {
        return view();
    }

    // The plot's drawing in its own size: bars or line, the average line and the
    // baseline, then the titles.
    platform::View plot(platform::Size size) const;
};

}  // namespace dorvane
