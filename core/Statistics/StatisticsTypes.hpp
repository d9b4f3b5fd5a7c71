#pragma once
// The vocabulary of the statistics charts: how a chart is drawn (bars or a line),
// what its values are (counts, durations, times of day), what its baseline means
// (a goal to reach or a limit not to pass), one raw value of a kind of figure and
// one finished chart entry. Plain values; any thread.
#include <any>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"

namespace dorvane {

enum class StatisticsChartType { bar, line };

// How a value is read and printed. `interger` keeps the system's own spelling.
enum class StatisticsValueType {
    interger,      // a count (pickups, failed focuses)
    timeInterval,  // a duration in seconds
    dateTime,      // a time of day in seconds after the start of the day; above 86400
                   // it lies after the following midnight
};

enum class StatisticsBaselineType { goal, limit };

// One raw value of a kind of figure: the start of its bucket (an hour or a day),
// the figure (none when the bucket has no data) and an optional payload (the
// figure's DateInterval for the kinds that show one, else nothing).
class StatisticsDataPoint {
public:
    StatisticsDataPoint(platform::Date date, std::optional<double> value, std::any data = {})
        : date_(date), value_(value), data_(std::move(data)) {}

    platform::Date date() const { return date_; }
    std::optional<double> value() const { return value_; }
    const std::any& data() const { return data_; }
    // The payload when it is a DateInterval; none otherwise.
    std::optional<platform::DateInterval> dateInterval() const;

private:
    platform::Date date_;
    std::optional<double> value_;
    std::any data_;
};

// One bar or line point of a finished chart.
struct StatisticsChartEntry {
    double x = 0;                            // the entry's index
    std::optional<double> y;                 // none draws nothing at x
    std::string labelString;                 // long date text
    std::string subtitleString;              // axis date text, with the baseline when there is one
    std::string xAxisString;                 // text under the x axis
    std::optional<std::string> yAxisString;  // the value as the kind prints it; none without y

    bool operator==(const StatisticsChartEntry&) const = default;
};

}  // namespace dorvane
