#pragma once
// The watch's small bar chart of one week: a bar per day at its date, an optional
// dashed goal line, a dashed average line, weekday letters under the bars and a
// few value labels at the leading edge. Values are seconds (double) or counts
// (int); the kind decides the vertical steps and the labels. Main thread (a view).
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/ui/Interaction.hpp"

namespace dorvane {

template <typename Value>
struct WeekChartData {
    platform::Date weekday;  // the day's start
    Value value{};
    // The weekday number in the current calendar (1 = Sunday): at most one point per weekday.
    int id() const;
    // A day after today.
    bool isFuture() const;
};

// The scale a chart draws with: the goal value (infinite or the largest count when
// there is none), the top used for the goal-line test and the minimum bar, the label
// step, and the value 10 points of plot height stand for (0 before the plot has a size).
struct WeekChartScale {
    double goalValue = 0;
    double top = 0;
    double step = 0;
    double minimumBarValue = 0;
};

double roundedTimeMaximum(double maximum);
// "0S", "45S", "1M", "1H", "1H30M".
std::string timeAxisText(double seconds);
WeekChartScale secondsChartScale(const std::vector<WeekChartData<double>>& datas, std::optional<double> goal,
                                 double plotHeight);
WeekChartScale countChartScale(const std::vector<WeekChartData<int>>& datas, std::optional<int> goal,
                               double plotHeight);

template <typename Value>
struct WeekChartView {
    std::vector<WeekChartData<Value>> datas;
    std::optional<Value> goal;
    Value average{};
    platform::Color tintColor;
    platform::Color highlightColor;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

extern template struct WeekChartView<double>;
extern template struct WeekChartView<int>;

}  // namespace dorvane
