#include "widgets/shell/ChartView.hpp"

#include <cmath>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/CalendarSymbols.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

#ifndef DORVANE_WATCH
#include "core/Modules/Settings/Settings.hpp"
#endif

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

namespace {

std::vector<double> slots(int count) {
    std::vector<double> positions;
    for (int i = 1; i <= count; ++i) positions.push_back(i);
    return positions;
}

}  // namespace

std::vector<ChartView::AxisLabel> ChartView::DataSource::weekLabels(bool weekStartsFromMonday) {
    std::vector<std::string> symbols = platform::veryShortWeekdaySymbols(platform::Calendar::current());
    if (weekStartsFromMonday) {
        symbols.push_back(symbols.front());
        symbols.erase(symbols.begin());
    }
    std::vector<AxisLabel> labels;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        AxisLabel label;
        label.text = symbols[i];
        label.value = static_cast<double>(i + 1);
        labels.push_back(label);
    }
    return labels;
}

ChartView::DataSource ChartView::DataSource::week(std::vector<AxisLabel> yLabels, std::optional<double> averageLine,
                                                  std::optional<double> baseline, std::vector<platform::Point> values,
                                                  ClosedRange yAxis, bool weekStartsFromMonday) {
    DataSource data;
    data.xAxis = {1, 7};
    data.yAxis = yAxis;
    data.xLabels = weekLabels(weekStartsFromMonday);
    data.yLabels = std::move(yLabels);
    data.averageLine = averageLine;
    data.baseline = baseline;
    data.values = std::move(values);
    data.xPlaceholders = slots(7);
    return data;
}

#ifndef DORVANE_WATCH
ChartView::DataSource ChartView::DataSource::period(DateRange dateRange, platform::Date date,
                                                    std::vector<platform::Point> values, ClosedRange yAxis,
                                                    std::vector<AxisLabel> yLabels, std::optional<double> averageLine,
                                                    std::optional<double> baseline,
                                                    std::optional<std::string> averageTitle,
                                                    std::optional<std::string> baselineTitle) {
    DataSource data =
        week(std::move(yLabels), averageLine, baseline, std::move(values), yAxis, Settings::weekStartsFromMonday());
    data.averageTitle = std::move(averageTitle);
    data.baselineTitle = std::move(baselineTitle);
    if (dateRange != DateRange::monthly) return data;

    const platform::Calendar calendar = platform::Calendar::current();
    int days = 30;
    if (auto month = calendar.dateInterval(platform::Calendar::Component::month, date))
        days = calendar.component(platform::Calendar::Component::day, month->end() - 1);
    data.xAxis = {1, static_cast<double>(days)};
    data.xPlaceholders = slots(days);
    data.xLabels.clear();
    for (int day = 1; day <= 25 || (day == 29 && days > 28); day += 4) {
        AxisLabel label;
        label.text = std::to_string(day);
        label.value = day;
        data.xLabels.push_back(label);
    }
    return data;
}
#endif

bool ChartView::DataSource::hasTitles() const {
#ifndef DORVANE_WATCH
    return averageTitle.has_value() || baselineTitle.has_value();
#else
    return false;
#endif
}

double ChartView::yPosition(const DataSource& data, double y, double plotHeight) {
    return plotHeight - plotHeight * data.yAxis.fraction(y);
}

double ChartView::lineX(const DataSource& data, double x, double plotWidth) {
    return plotWidth * data.xAxis.fraction(x);
}

double ChartView::barWidth(const DataSource& data, double plotWidth, double barSpacing) {
    const double n = static_cast<double>(std::max<std::size_t>(data.xPlaceholders.size(), 1));
    return (plotWidth - barSpacing * (n - 1)) / n;
}

double ChartView::barX(const DataSource& data, double x, double plotWidth, double barWidth) {
    return barWidth / 2 + (plotWidth - barWidth) * data.xAxis.fraction(x);
}

double ChartView::plotHeight(double chartHeight) {
    return std::abs(chartHeight - 17);
}

std::pair<double, double> ChartView::titlePositions(double averageY, double baselineY, bool bothShown) {
    if (!bothShown || std::abs(averageY - baselineY) >= 14) return {averageY, baselineY};
    const double d = (14 - std::abs(averageY - baselineY)) / 2;
    if (averageY < baselineY) return {averageY - d, baselineY + d};
    return {averageY + d, baselineY - d};
}

View ChartView::body(const platform::EnvironmentValues& env) const {
    const bool accented = isWidgetRenderingModeAccented(env);
    return ui::GeometryReader([self = *this, accented](platform::Size size) {
        const double plotH = plotHeight(size.height);
        std::vector<View> columns;
        if (!self.dataSource.yLabels.empty()) {
            const platform::Font font = self.style.yAxisLabelFont.value_or(self.style.xAxisLabelFont);
            const platform::DynamicColor color = self.style.yAxisLabelColor.value_or(self.style.xAxisLabelColor);
            std::vector<View> labels;
            for (const auto& label : self.dataSource.yLabels) {
                View text = ui::Verbatim(label.text)
                                .font(font)
                                .foregroundColor(color)
                                .frame(std::nullopt, 12)
                                .offset(0, yPosition(self.dataSource, label.value, plotH) - 6);
#ifndef DORVANE_WATCH
                if (label.minWidth)
                    text = text.frame({.minWidth = *label.minWidth, .alignment = platform::Alignment::trailing});
#endif
                labels.push_back(text.identifier("chart.yLabel"));
            }
            columns.push_back(ui::ZStack(platform::Alignment::trailing, std::move(labels))
                                  .opacity(accented ? 0.4 : 1)
                                  .identifier("chart.yLabels"));
        }
        View plot = ui::GeometryReader([self](platform::Size plotSize) { return self.plot(plotSize); })
                        .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf})
                        .identifier("chart.plot");
        const bool isBar = self.chart.barConfiguration() != nullptr;
        View xLabels =
            ui::GeometryReader([self, isBar](platform::Size row) {
                std::vector<View> labels;
                const double bw =
                    isBar ? barWidth(self.dataSource, row.width, self.chart.barConfiguration()->barSpacing) : 0;
                for (const auto& label : self.dataSource.xLabels) {
                    const double x = isBar ? barX(self.dataSource, label.value, row.width, bw)
                                           : lineX(self.dataSource, label.value, row.width);
                    labels.push_back(ui::Verbatim(label.text)
                                         .font(self.style.xAxisLabelFont)
                                         .foregroundColor(self.style.xAxisLabelColor)
                                         .fixedSize()
                                         .position(x, 12)
                                         .identifier("chart.xLabel"));
                }
                return ui::ZStack(platform::Alignment::topLeading, std::move(labels));
            })
                .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 14, .maxHeight = 14})
                .opacity(accented ? 0.4 : 1)
                .identifier("chart.xLabels");
        columns.push_back(ui::VStack(platform::HorizontalAlignment::center, 3, {plot, xLabels})
                              .padding(platform::Edges::trailing, self.dataSource.hasTitles() ? 35 : 0));
        return ui::HStack(platform::VerticalAlignment::top, 5, std::move(columns))
            .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf});
    });
}

View ChartView::view() const {
    return ui::Component("ChartView", *this, {{"type", chart.barConfiguration() ? "bar" : "line"}});
}

}  // namespace dorvane
