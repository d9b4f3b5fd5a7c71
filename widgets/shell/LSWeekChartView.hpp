#pragma once
// The lock-screen week chart: one bar per day under a header row the caller
// gives, a dashed goal line, a faint dashed average line and value labels on the
// leading edge, drawn with the platform's chart framework. Decimal values are
// durations in seconds, integer values counts; any other value type shows the
// header alone. The bars' opacity marks today (1), earlier days (0.8) and later
// ones (0.5), as of the environment's now when drawn.
//
// Where the rules leave a choice: the plotted range runs from 0 to the top (or to
// a larger mark), so the axis reads 0 and the top; a count week whose top is 0
// reads the zero label alone; each rule is drawn once, not once per day; a
// negative or non-finite duration reads as 0.
// Values; drawn wherever the view framework evaluates views.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/charts/Chart.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

template <typename Value>
concept LSWeekChartDataValueType = std::totally_ordered<Value>;

template <LSWeekChartDataValueType Value>
struct LSWeekChartData {
    platform::Date weekday;  // an instant inside the day
    Value value;
    // The weekday of `weekday` in the current calendar, 1 (Sunday) … 7.
    int id() const;
};

int lsWeekdayNumber(platform::Date date);

namespace lsweekchart {

// The duration chart's top: 300 under 5 minutes, else the maximum rounded up to a
// step of 600, 1200, 1800 or 3600 seconds.
double durationTop(double maximum);
// The count chart's top: the maximum rounded up to tens.
std::int64_t countTop(std::int64_t maximum);
// "5m", "45s", "1h30m", "2h": truncated hours, minutes and seconds.
std::string durationLabel(double seconds);

struct Bar {
    platform::Date weekday;
    double value;
};
// The chart of either kind, from values already taken as doubles.
platform::View chart(const std::vector<Bar>& bars, std::optional<double> goal, double average, bool counts,
                     platform::Date now);

}  // namespace lsweekchart

template <LSWeekChartDataValueType Value, typename Header = platform::View>
struct LSWeekChartView {
    std::vector<LSWeekChartData<Value>> datas;
    std::optional<Value> goal = std::nullopt;
    Value average;
    std::function<Header()> header;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

// ---- templates ----

template <LSWeekChartDataValueType Value>
int LSWeekChartData<Value>::id() const {
    return lsWeekdayNumber(weekday);
}

template <LSWeekChartDataValueType Value, typename Header>
platform::View LSWeekChartView<Value, Header>::body(const platform::EnvironmentValues& env) const {
    std::vector<platform::View> rows;
    rows.push_back(header ? platform::View(header()) : platform::View());
    constexpr bool isDuration = std::is_same_v<Value, double>;
    constexpr bool isCount = std::is_same_v<Value, std::int64_t> || std::is_same_v<Value, int>;
    if constexpr (isDuration || isCount) {
        std::vector<lsweekchart::Bar> bars;
        for (const auto& data : datas) bars.push_back({data.weekday, static_cast<double>(data.value)});
        std::optional<double> goalValue = std::nullopt;
        if (goal) goalValue = static_cast<double>(*goal);
        rows.push_back(lsweekchart::chart(bars, goalValue, static_cast<double>(average), isCount, env.now));
    }
    return platform::View::build(
        "VStack", platform::nodes::Stack{platform::nodes::Stack::Kind::vertical, platform::Alignment::leading, 5.0},
        std::move(rows));
}

template <LSWeekChartDataValueType Value, typename Header>
platform::View LSWeekChartView<Value, Header>::view() const {
    auto self = *this;
    return platform::View::build(
        "Component", platform::nodes::Component{"LSWeekChartView", {}, [self](const platform::EnvironmentValues& env) {
                                                    return self.body(env);
                                                }});
}

}  // namespace dorvane
