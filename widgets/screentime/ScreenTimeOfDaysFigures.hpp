#pragma once
// The figures of a period that the screen-time-of-days widget computes rather than
// lays out: the daily average, the period total and the value range of a figure
// kind over the kept day records, the scale of the chart's y axis and the texts of
// its labels, and the texts of durations and clock times made from seconds.
// Pure functions of their arguments and the current calendar, locale and
// settings; any thread.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/screentime/ScreenTimeValue.hpp"

namespace dorvane {

// Average: the mean of the days that have the figure (a count rounded half away
// from zero); with no days the kind without payload; with days but no figure 0,
// except a clock time, which stays absent.
ScreenTimeValue averageValue(const std::vector<ScreenTimeToday>& days, ScreenTimeDataType type);
// Total: none for the kinds that have no total (checking interval, best break,
// continuous use, first and last pickup); else the sum of the days that have the
// figure, 0 when none has, and the kind without payload when there are no days.
std::optional<ScreenTimeValue> totalValue(const std::vector<ScreenTimeToday>& days, ScreenTimeDataType type);
// The smallest and the largest figure of the days that have one, the first of equals.
std::optional<std::pair<ScreenTimeValue, ScreenTimeValue>> valueRange(const std::vector<ScreenTimeToday>& days,
                                                                      ScreenTimeDataType type);

// The chart's daily goal: screen time and pickups from the settings, else none.
std::optional<double> chartGoal(ScreenTimeDataType type);

// The y axis of a chart: `count` labels `step` apart from `bottom`; the plot spans bottom … top.
struct ScreenTimeAxisScale {
    double bottom = 0;
    double top = 0;
    double step = 1;
    int count = 5;
};
// From the value range (none without values) and the goal: 3 labels in a small
// chart, else 5, on steps of whole base steps (10 pickups, an hour of clock time,
// 5 minutes to an hour of duration).
ScreenTimeAxisScale axisScale(ScreenTimeValue::Kind kind, std::optional<std::pair<double, double>> range,
                              std::optional<double> goal, bool isSmall);

// A y label's text: a duration as "1H30M", "2H", "30M" or "0S" from the seconds
// themselves (25 hours read 25H); a count as its integer; a clock time as its
// whole hour (truncated) wrapped into one day, on the 12-hour clock 12 for
// hours 0 and 12.
std::string axisLabelText(ScreenTimeValue::Kind kind, double value);

// A clock time given as seconds after the start of a day, as the 12-hour clock
// shows it: "hh:mm" and the locale's AM/PM marker apart, wrapped into one day
// (-1800 is 11:30 PM, 90000 is 01:00 AM). Made from the seconds, so no day's
// daylight-saving change shifts it.
struct ClockTimeText {
    std::string time;
    std::string period;
};
ClockTimeText clockTimeText(double secondsAfterStartOfDay);

}  // namespace dorvane
