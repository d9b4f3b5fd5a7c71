#include "watch/kit/WeekChartView.hpp"
#include "watch/kit/Palette.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

#include "platform/charts/Chart.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/CalendarSymbols.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/ui/Builder.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;

template <typename Value>
int WeekChartData<Value>::id() const {
    return platform::Calendar::current().component(platform::Calendar::Component::weekday, weekday);
}

template <typename Value>
bool WeekChartData<Value>::isFuture() const {
    auto calendar = platform::Calendar::current();
    platform::Date now = platform::Clock::current().now();
    return !calendar.isDateInSameDay(weekday, now) && !(weekday < calendar.startOfDay(now));
}

template struct WeekChartData<double>;
template struct WeekChartData<int>;

double roundedTimeMaximum(double maximum) {
    if (maximum < 600) return 600;
    if (maximum < 1200) return 1200;
    if (maximum < 1800) return 1800;
    double hours = std::ceil(maximum / 3600);
    if (std::fmod(hours, 2) != 0) hours += 1;
    return hours * 3600;
}

std::string timeAxisText(double seconds) {
    if (!std::isfinite(seconds)) return "0S";
    // Within what a whole number holds, whatever the figure.
    long long whole = static_cast<long long>(std::clamp(seconds, -9e15, 9e15));
    long long hours = whole / 3600;
    long long rest = whole - hours * 3600;
    if (hours != 0) {
        if (std::llabs(rest) >= 60) return std::to_string(hours) + "H" + std::to_string(rest / 60) + "M";
        return std::to_string(hours) + "H";
    }
    if (std::llabs(rest) >= 60) return std::to_string(rest / 60) + "M";
    return std::to_string(rest) + "S";
}

namespace {
// Before the plot has a size there is no minimum height.
double minimumBar(double top, double plotHeight) {
    if (!(plotHeight > 0)) return 0;
    // Divided first, so a top near the largest number stays finite.
    double value = top / plotHeight * 10;
    return value <= 1 ? 1 : value;
}
}  // namespace

WeekChartScale secondsChartScale(const std::vector<WeekChartData<double>>& datas, std::optional<double> goal,
                                 double plotHeight) {
    WeekChartScale scale;
    // A goal no day can reach (a damaged store's, say) is no goal: the chart keeps its scale.
    constexpr double kFarthestGoal = 366 * 86400.0;
    scale.goalValue =
        goal && *goal > 0 && *goal <= kFarthestGoal ? *goal : std::numeric_limits<double>::infinity();
    double maximum = 0;
    for (const auto& data : datas) maximum = std::max(maximum, data.value);
    double rounded = roundedTimeMaximum(maximum);
    scale.step = rounded / 2;
    scale.top = scale.step < maximum ? scale.step * 2 : scale.step;
    if (std::isfinite(scale.goalValue) && scale.goalValue > scale.top) {
        double hours = std::ceil(scale.goalValue / 3600);
        if (std::fmod(hours, 2) != 0) hours += 1;
        scale.top = hours * 3600;
        scale.step = std::max(scale.step, scale.top / 2);
    }
    scale.minimumBarValue = minimumBar(scale.top, plotHeight);
    return scale;
}

WeekChartScale countChartScale(const std::vector<WeekChartData<int>>& datas, std::optional<int> goal,
                               double plotHeight) {
    WeekChartScale scale;
    bool hasGoal = goal && *goal != 0;
    scale.goalValue = hasGoal ? *goal : static_cast<double>(INT_MAX);
    long long maximum = 0;
    for (const auto& data : datas) maximum = std::max<long long>(maximum, data.value);
    long long top = (maximum + 9) / 10 * 10;
    if (maximum < 0) top = 0;
    long long step = top / 2;
    top = step * 2;
    if (hasGoal && *goal > top) {
        top = (static_cast<long long>(*goal) + 9) / 10 * 10;
        step = std::max(step, top / 2);
    }
    scale.top = static_cast<double>(top);
    scale.step = static_cast<double>(step);
    scale.minimumBarValue = minimumBar(scale.top, plotHeight);
    return scale;
}

namespace {

constexpr double kLabelWidth = 26;
constexpr double kLabelSpacing = -3;
constexpr double kLetterRow = 14;

}  // namespace

template <typename Value>
platform::View WeekChartView<Value>::body(const platform::EnvironmentValues&) const {
    constexpr bool seconds = std::is_same_v<Value, double>;
    auto plotSize = ui::State<std::pair<double, double>>("plotSize", {0, 0});
    WeekChartScale scale;
    if constexpr (seconds)
        scale = secondsChartScale(datas, goal, plotSize.get().second);
    else
        scale = countChartScale(datas, goal, plotSize.get().second);

    // One point per weekday (the last given wins), drawn in date order.
    std::map<int, WeekChartData<Value>> byWeekday;
    for (const auto& data : datas) byWeekday[data.id()] = data;
    std::vector<WeekChartData<Value>> points;
    for (const auto& [id, data] : byWeekday) points.push_back(data);
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.weekday < b.weekday; });

    platform::StrokeStyle dashed;
    dashed.lineWidth = 1;
    dashed.dash = {2, 2};
    double averageValue = static_cast<double>(average);
    bool drawsAverage = seconds ? averageValue > 0 : averageValue >= 1;
    bool drawsGoal = scale.goalValue <= scale.top && (seconds ? std::isfinite(scale.goalValue) : goal && *goal != 0);

    std::vector<platform::charts::ChartMark> marks;
    std::vector<std::string> categories;
    std::vector<std::string> letters;
    auto symbols = platform::veryShortWeekdaySymbols(platform::Calendar::current());
    double domainTop = 0;
    for (const auto& point : points) {
        std::string key = "day." + std::to_string(point.id());
        categories.push_back(key);
        letters.push_back(symbols[static_cast<std::size_t>(std::clamp(point.id(), 1, 7) - 1)]);
        double value = static_cast<double>(point.value);
        platform::charts::BarMark bar;
        bar.x = key;
        bar.y = std::max(scale.minimumBarValue, value);
        bar.width = 10;
        bar.foreground = paint(value > scale.goalValue ? highlightColor : tintColor);
        bar.opacity = point.isFuture() ? 0.2 : (seconds && value == 0 ? 0.2 : 1);
        bar.cornerRadius = 5;
        bar.xLabel = "Date";
        bar.yLabel = seconds ? "Time" : "Value";
        marks.push_back(bar);
        domainTop = std::max(domainTop, bar.y);
        // The lines belong to each point, as the chart repeats a point's content.
        if (drawsGoal) {
            platform::charts::RuleMark rule;
            rule.y = scale.goalValue;
            rule.foreground = paint(highlightColor.withAlpha(highlightColor.alpha * 0.8));
            rule.lineStyle = dashed;
            rule.yLabel = "Goal";
            marks.push_back(rule);
            domainTop = std::max(domainTop, rule.y);
        }
        if (drawsAverage) {
            platform::charts::RuleMark rule;
            rule.y = averageValue;
            rule.foreground = paint(platform::Color::white(1, 0.5));
            rule.lineStyle = dashed;
            rule.yLabel = "Average";
            marks.push_back(rule);
            domainTop = std::max(domainTop, rule.y);
        }
    }
    if (!(domainTop > 0)) domainTop = 1;
    std::vector<double> axisValues{0};
    // Counted, not summed: a step past what a double adds to its sum (or a top at
    // infinity) must still end, with no more lines than the chart has room for.
    constexpr double kMostAxisValues = 12;
    if (scale.step > 0 && std::isfinite(scale.step) && std::isfinite(domainTop)) {
        const double count = std::min(std::floor(domainTop * (1 + 1e-9) / scale.step), kMostAxisValues);
        for (int k = 1; k <= count; ++k) axisValues.push_back(k * scale.step);
    }

    platform::charts::AxisMarks yAxis;
    yAxis.position = platform::charts::AxisMarks::Position::leading;
    yAxis.values = axisValues;
    yAxis.label = [](double value) {
        platform::Text text = seconds ? platform::Text::verbatim(timeAxisText(value))
                                      : platform::Text::verbatim(std::to_string(static_cast<long long>(value)));
        return text.foregroundColor(platform::Color::white(1, 0.6));
    };
    yAxis.firstAnchor = platform::Alignment::bottomTrailing;
    yAxis.anchor = platform::Alignment::trailing;
    yAxis.spacing = kLabelSpacing;
    yAxis.labelWidth = kLabelWidth;
    yAxis.font = Font::systemFont(9, Font::Weight::medium, Font::Design::rounded);
    platform::charts::Chart chart =
        platform::charts::Chart(marks).categories(categories).yDomain(0, domainTop).yAxis(yAxis);

    return ui::GeometryReader([chart, letters, plotSize](platform::Size size) {
               double plotWidth = std::max(0.0, size.width - (kLabelWidth + kLabelSpacing));
               double plotHeight = std::max(0.0, size.height - kLetterRow);
               // The plot reports its size; the next evaluation draws with it.
               plotSize.set({plotWidth, plotHeight});
               double slot = letters.empty() ? plotWidth : plotWidth / static_cast<double>(letters.size());
               std::vector<platform::View> row;
               for (std::size_t i = 0; i < letters.size(); ++i)
                   row.push_back(ui::Verbatim(letters[i])
                                     .font(Font::systemFont(10, Font::Weight::medium, Font::Design::rounded))
                                     .foregroundColor(platform::Color::white(1, 0.6))
                                     .view()
                                     .frame(slot, kLetterRow)
                                     .identifier("weekday." + std::to_string(i)));
               return ui::VStack(platform::HorizontalAlignment::leading, 0,
                                 {chart.view().frame(size.width, plotHeight),
                                  ui::HStack(platform::VerticalAlignment::center, 0, row)
                                      .padding(platform::Edges::leading, kLabelWidth + kLabelSpacing)})
                   .frame(size.width, size.height, platform::Alignment::topLeading);
           })
        .identifier("weekChart");
}

template <typename Value>
platform::View WeekChartView<Value>::view() const {
    return ui::Component(std::is_same_v<Value, double> ? "WeekChartView<Double>" : "WeekChartView<Int>", *this);
}

template struct WeekChartView<double>;
template struct WeekChartView<int>;

}  // namespace dorvane
