#pragma once
// The week chart of one screen-time figure: its scale, vertical labels, points
// and the palette's style, as a value of the chart view family (the watch build
// of the widget kit's ChartView), which draws it. Main thread (reads the watch
// settings).
#include <vector>

#include "watch/screentime/ScreenTimeProperty.hpp"
#include "widgets/shell/ChartView.hpp"

namespace dorvane {

// The complete chart of `property` over the days given, normally this week's.
ChartView makeChartView(ScreenTimeProperty property, const std::vector<ScreenTimeData>& screenTimeDatas);

// The vertical label at index × step + lower, read in the figure's unit: durations
// from the value itself ("1.5h", "2h", "30m", "0s"), counts as whole numbers,
// times of day as the clock time of their own day in the watch's clock format.
ChartView::AxisLabel makeYLabel(int index, const ScreenTimeValue& valueType, double step, double lower);
// `count` labels from `lower` by `step`, those above `upper` left out.
std::vector<ChartView::AxisLabel> makeYLabels(const ScreenTimeValue& valueType, int count, double step, double lower,
                                              double upper);

}  // namespace dorvane
