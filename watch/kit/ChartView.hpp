#pragma once
// The watch build of the bar and line chart view: a data source (axes, labels,
// average line and baseline, points, placeholders), a style and a chart kind,
// drawn in whatever frame it is given; bars and their tracks are top-rounded.
// It has no accent or privacy rendering, no minimum label widths and no line
// titles. The week chart of one screen-time figure is built by the constructor
// from a figure and its days. Main thread (a view).
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/graphics/Font.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/View.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"

namespace dorvane {

class ChartView {
public:
    struct AxisLabel {
        std::string text;
        double value = 0;

        AxisLabel(std::string text, double value) : text(std::move(text)), value(value) {}
        // The vertical label at index × step + lower, read in the figure's unit.
        AxisLabel(int index, const ScreenTimeValue& valueType, double step, double lower);
        // `count` labels from `lower` by `step`, those above `upper` left out.
        static std::vector<AxisLabel> makeYLabels(const ScreenTimeValue& valueType, int count, double step,
                                                  double lower, double upper);
    };

    struct DataSource {
        std::pair<double, double> xAxis{1, 7};
        std::pair<double, double> yAxis{0, 1};
        std::vector<AxisLabel> xLabels;
        std::vector<AxisLabel> yLabels;
        std::optional<double> averageLine;
        std::optional<double> baseline;
        std::vector<platform::Point> values;
        std::vector<double> xPlaceholders;

        // A week: x 1…7 with the weekday letters (Monday first when the watch's week starts on Monday).
        static DataSource week(std::vector<AxisLabel> yLabels, std::optional<double> averageLine,
                               std::optional<double> baseline, std::vector<platform::Point> values,
                               std::pair<double, double> yAxis);
    };

    struct Style {
        platform::Font xAxisLabelFont = platform::Font::systemFont(10);
        platform::Color xAxisLabelColor = platform::Color::white();
        std::optional<platform::Font> yAxisLabelFont;
        std::optional<platform::Color> yAxisLabelColor;
        platform::Color averageLineColor = platform::Color::white(1, 0.5);
        platform::Color baselineColor = platform::Color::white();
    };

    enum class BarBackgroundHeight { minimum, maximum };
    struct BarChartViewConfiguration {
        platform::Color barColor;
        platform::Color barHighlightColor;
        bool highlightIfEqualToBaseline = false;
        platform::Color barBackgroundColor;
        BarBackgroundHeight barBackgroundHeight = BarBackgroundHeight::maximum;
        double barSpacing = 12;
        double barCornerRadiusPercent = 0.5;
    };
    struct LineViewConfiguration {
        platform::Color lineColor;
        platform::LinearGradient fillGradient;
    };
    using ChartType = std::variant<BarChartViewConfiguration, LineViewConfiguration>;

    DataSource dataSource;
    Style style;
    ChartType chart;

    ChartView(DataSource dataSource, Style style, ChartType chart)
        : dataSource(std::move(dataSource)), style(std::move(style)), chart(std::move(chart)) {}
    // The complete week chart of one figure over the days given (screentime/ScreenTimeChart.cpp).
    ChartView(ScreenTimeProperty property, const std::vector<ScreenTimeData>& screenTimeDatas);

    bool isBar() const { return std::holds_alternative<BarChartViewConfiguration>(chart); }
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
