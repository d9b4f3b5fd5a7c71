#pragma once
// The chart framework's part that the week charts use: bars over categories, flat
// rules at values, and the value and category axes with their labels. A chart is
// a view: it lays its marks out in whatever size it is given (a plot area beside
// the axis labels) as ordinary shapes and texts, so tests find its labels and
// pictures draw it. Values.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"

namespace platform::charts {

struct BarMark {
    std::string x;                     // the category
    double y = 0;                      // the bar runs from 0 to y
    std::optional<double> width;       // points
    std::optional<double> widthRatio;  // of the category's slot (default 0.6)
    Paint foreground = Paint(DynamicColor(Color::rgb(0, 0.48, 1)));
    double opacity = 1;
    double cornerRadius = 0;
    std::string xLabel = "x";  // the plotted values' names, for dumps
    std::string yLabel = "y";
};

struct RuleMark {
    double y = 0;  // across the whole plot width
    Paint foreground = Paint(DynamicColor(Color::black()));
    StrokeStyle lineStyle;
    double opacity = 1;
    std::string yLabel = "y";
};

using ChartMark = std::variant<BarMark, RuleMark>;

struct AxisMarks {
    enum class Position { leading, trailing, bottom };
    Position position = Position::leading;
    bool hidden = false;
    // The values marked (value axis); none: zero and the top of the domain.
    std::optional<std::vector<double>> values = std::nullopt;
    // The label of a value; none: the value as a plain number.
    std::function<Text(double)> label = nullptr;
    // How each label sits against its mark: the first mark's anchor, then the others'.
    Alignment firstAnchor = Alignment::bottomTrailing;
    Alignment anchor = Alignment::trailing;
    double spacing = 0;  // between the label and the plot (negative: over it)
    double labelWidth = 32;
    Font font = Font::systemFont(10);
};

class Chart {
public:
    explicit Chart(std::vector<ChartMark> marks) : marks_(std::move(marks)) {}

    // The categories in order; none: as the bars first name them.
    Chart categories(std::vector<std::string> categories) const;
    // The value domain; none: 0 to the largest value.
    Chart yDomain(double lower, double upper) const;
    Chart yAxis(AxisMarks axis) const;
    Chart xAxis(AxisMarks axis) const;

    const std::vector<ChartMark>& marks() const { return marks_; }
    // The chart as a view that takes the size it is offered.
    View view() const;
    operator View() const { return view(); }

private:
    std::vector<ChartMark> marks_;
    std::vector<std::string> categories_;
    std::optional<std::pair<double, double>> domain_;
    AxisMarks yAxis_;
    AxisMarks xAxis_{AxisMarks::Position::bottom, true};
};

}  // namespace platform::charts
