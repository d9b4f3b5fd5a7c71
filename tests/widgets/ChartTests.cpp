#include <gtest/gtest.h>

#include "WidgetTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Calendar.hpp"
#include "widgets/shell/ChartView.hpp"

namespace {

using dorvane::ChartView;
using dorvane::DateRange;
using platform::Point;
namespace query = platform::query;

class ChartTests : public widgettest::WidgetTest {
protected:
    // Noon of that day in New York.
    static platform::Date day(int year, int month, int dayOfMonth) {
        platform::Calendar::DateComponents c;
        c.year = year;
        c.month = month;
        c.day = dayOfMonth;
        c.hour = 12;
        return platform::Calendar::current().dateFrom(c).value();
    }
    static ChartView::DataSource week(std::vector<Point> values, std::optional<double> average = std::nullopt,
                                      std::optional<double> baseline = std::nullopt,
                                      std::optional<std::string> averageTitle = std::nullopt,
                                      std::optional<std::string> baselineTitle = std::nullopt) {
        return ChartView::DataSource::period(DateRange::weekly, testsupport::referenceDate(), std::move(values),
                                             {0, 10}, {{"0", 0}, {"10", 10}}, average, baseline, averageTitle,
                                             baselineTitle);
    }
    static ChartView::BarChartViewConfiguration bars(double spacing = 4) {
        ChartView::BarChartViewConfiguration c;
        c.barColor = platform::Color::rgb24(0x3399FF);
        c.barHighlightColor = platform::Color::rgb24(0xFF7E35);
        c.barBackgroundColor = platform::Color::white(0.9);
        c.barSpacing = spacing;
        c.barCornerRadiusPercent = 0.5;
        return c;
    }
};

std::string labelTexts(const std::vector<ChartView::AxisLabel>& labels) {
    std::string joined;
    for (const auto& label : labels) joined += label.text + "@" + std::to_string(static_cast<int>(label.value)) + " ";
    return joined;
}

TEST_F(ChartTests, WeekBuilderFollowsTheWeekStart) {
    dorvane::Settings::setWeekStartsFromMonday(true);
    auto monday = week({});
    EXPECT_EQ(labelTexts(monday.xLabels), "M@1 T@2 W@3 T@4 F@5 S@6 S@7 ");
    EXPECT_EQ(monday.xAxis, (ChartView::ClosedRange{1, 7}));
    EXPECT_EQ(monday.xPlaceholders, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    dorvane::Settings::setWeekStartsFromMonday(false);
    EXPECT_EQ(labelTexts(week({}).xLabels), "S@1 M@2 T@3 W@4 T@5 F@6 S@7 ");
    auto unset = ChartView::DataSource::period(DateRange::unknown, platform::Date(), {}, {0, 1}, {}, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(labelTexts(unset.xLabels), "S@1 M@2 T@3 W@4 T@5 F@6 S@7 ");
}

TEST_F(ChartTests, MonthBuilderFromTwentyEightToThirtyOneDays) {
    struct Case {
        platform::Date date;
        int days;
        const char* labels;
    };
    const std::vector<Case> cases{
        {day(2023, 2, 10), 28, "1@1 5@5 9@9 13@13 17@17 21@21 25@25 "},
        {day(2024, 2, 10), 29, "1@1 5@5 9@9 13@13 17@17 21@21 25@25 29@29 "},
        {day(2024, 4, 30), 30, "1@1 5@5 9@9 13@13 17@17 21@21 25@25 29@29 "},
        {day(2024, 5, 1), 31, "1@1 5@5 9@9 13@13 17@17 21@21 25@25 29@29 "},
    };
    for (const auto& c : cases) {
        auto data = ChartView::DataSource::period(DateRange::monthly, c.date, {{3, 4}}, {0, 10}, {}, 5.0, std::nullopt,
                                                  std::nullopt, "Average");
        EXPECT_EQ(data.xAxis, (ChartView::ClosedRange{1, static_cast<double>(c.days)}));
        EXPECT_EQ(data.xPlaceholders.size(), static_cast<std::size_t>(c.days));
        EXPECT_EQ(data.xPlaceholders.back(), c.days);
        EXPECT_EQ(labelTexts(data.xLabels), c.labels);
        EXPECT_EQ(data.values, (std::vector<Point>{{3, 4}}));
        EXPECT_EQ(data.averageLine, 5.0);
        EXPECT_EQ(data.baselineTitle, "Average");
    }
}

TEST_F(ChartTests, PlotGeometry) {
    // 200 × 100 with y labels and a title: the plot is 83 high and narrower by the
    // label column (+5) and the 35-point margin.
    auto data = week({{1, 5}}, 5.0, std::nullopt, "Average");
    ChartView chart(data, ChartView::Style{}, ChartView::ChartType::bar(bars()));
    auto tree = laidOut(chart.view(), {200, 100}, environment());
    const auto& plot = query::findOne(tree, query::identifier("chart.plot"))->frame;
    const auto& column = query::findOne(tree, query::identifier("chart.yLabels"))->frame;
    EXPECT_DOUBLE_EQ(plot.height(), 83);
    EXPECT_DOUBLE_EQ(plot.width(), 200 - column.width() - 5 - 35);
    EXPECT_DOUBLE_EQ(plot.minX(), column.maxX() + 5);
    EXPECT_DOUBLE_EQ(ChartView::plotHeight(100), 83);
    EXPECT_DOUBLE_EQ(ChartView::yPosition(data, 10, 83), 0);
    EXPECT_DOUBLE_EQ(ChartView::yPosition(data, 0, 83), 83);
    EXPECT_DOUBLE_EQ(ChartView::yPosition(data, 2.5, 80), 60);

    // No y labels and no titles: the plot spans the chart.
    auto bare = week({{1, 5}});
    bare.yLabels.clear();
    auto bareTree = laidOut(ChartView(bare, ChartView::Style{}, ChartView::ChartType::bar(bars())).view(), {200, 100},
                            environment());
    EXPECT_EQ(query::findOne(bareTree, query::identifier("chart.yLabels")), nullptr);
    EXPECT_DOUBLE_EQ(query::findOne(bareTree, query::identifier("chart.plot"))->frame.width(), 200);

    // Bars: first flush left, last flush right, `barSpacing` between neighbours.
    const double bw = ChartView::barWidth(bare, 200, 4);
    EXPECT_DOUBLE_EQ(bw, (200 - 24) / 7.0);
    EXPECT_DOUBLE_EQ(ChartView::barX(bare, 1, 200, bw), bw / 2);
    EXPECT_DOUBLE_EQ(ChartView::barX(bare, 7, 200, bw), 200 - bw / 2);
    EXPECT_DOUBLE_EQ(ChartView::barX(bare, 2, 200, bw) - ChartView::barX(bare, 1, 200, bw), bw + 4);
    EXPECT_DOUBLE_EQ(ChartView::lineX(bare, 4, 180), 90);
}

TEST_F(ChartTests, TracksAndBars) {
    const platform::Size plot{200, 100};
    auto slots = [](const std::vector<ChartView::PlotRect>& rects) {
        std::vector<std::size_t> found;
        for (const auto& r : rects) found.push_back(r.index + 1);
        return found;
    };
    auto empty = ChartView::barPlot(week({}), plot, bars(), false);
    EXPECT_EQ(slots(empty.tracks), (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(empty.bars.empty());

    auto some = ChartView::barPlot(week({{1, 5}, {3, 10}, {7, 2}}), plot, bars(), false);
    EXPECT_EQ(slots(some.tracks), (std::vector<std::size_t>{2, 4, 5, 6}));
    ASSERT_EQ(some.bars.size(), 3u);
    EXPECT_DOUBLE_EQ(some.bars[1].frame.height(), 100);  // the axis top
    EXPECT_DOUBLE_EQ(some.bars[1].frame.maxY(), 100);    // standing on the bottom edge
    EXPECT_DOUBLE_EQ(some.cornerRadius, 0.5 * some.barWidth);
    const double bw = some.barWidth;
    EXPECT_DOUBLE_EQ(some.tracks[0].frame.height(), bw);  // minimum tracks are squares at the bottom

    auto between = ChartView::barPlot(week({{2.5, 5}}), plot, bars(), false);
    EXPECT_EQ(between.tracks.size(), 7u);
    EXPECT_DOUBLE_EQ((between.bars[0].frame.minX() + between.bars[0].frame.maxX()) / 2,
                     (ChartView::barX(week({}), 2, 200, bw) + ChartView::barX(week({}), 3, 200, bw)) / 2);

    // Zero, negative and overflowing values.
    auto edges = ChartView::barPlot(week({{1, 0}, {2, -3}, {3, 15}}), plot, bars(), false);
    EXPECT_DOUBLE_EQ(edges.bars[0].frame.height(), bw);
    EXPECT_DOUBLE_EQ(edges.bars[1].frame.height(), bw);
    EXPECT_DOUBLE_EQ(edges.bars[2].frame.height(), 150);
    EXPECT_DOUBLE_EQ(edges.bars[2].frame.maxY(), 100);

    auto config = bars();
    config.barBackgroundHeight = ChartView::BarBackgroundHeight::maximum;
    EXPECT_DOUBLE_EQ(ChartView::barPlot(week({}), plot, config, false).tracks[0].frame.height(), 100);
    config.barCornerRadiusPercent = 0;
    EXPECT_EQ(ChartView::barPlot(week({}), plot, config, false).cornerRadius, 0);

    // Redaction keeps the tracks only.
    auto redacted = ChartView::barPlot(week({{1, 5}}), plot, bars(), true);
    EXPECT_TRUE(redacted.bars.empty());
    EXPECT_EQ(redacted.tracks.size(), 6u);
}

TEST_F(ChartTests, HighlightRules) {
    struct Case {
        std::optional<double> baseline;
        bool ifEqual;
        double y;
        bool highlighted;
    };
    const std::vector<Case> cases{
        {std::nullopt, true, 9, false}, {5.0, false, 5, false}, {5.0, true, 5, true},
        {5.0, false, 6, true},          {5.0, true, 6, true},   {5.0, true, 4, false},
    };
    for (const auto& c : cases) {
        auto config = bars();
        config.highlightIfEqualToBaseline = c.ifEqual;
        auto plot = ChartView::barPlot(week({{1, c.y}}, std::nullopt, c.baseline), {200, 100}, config, false);
        EXPECT_EQ(plot.bars[0].color, c.highlighted ? config.barHighlightColor : config.barColor) << c.y;
    }
}

TEST_F(ChartTests, LinePathForZeroToThreePoints) {
    using Kind = platform::Path::Element::Kind;
    const platform::Rect rect(0, 0, 100, 50);
    auto kinds = [&](std::vector<Point> points, bool close) {
        std::vector<Kind> found;
        const auto path = ChartView::LinePath{std::move(points), close}.path(rect);
        for (const auto& e : path.elements()) found.push_back(e.kind);
        return found;
    };
    EXPECT_TRUE(kinds({}, false).empty());
    EXPECT_EQ(kinds({{10, 10}}, false), (std::vector<Kind>{Kind::move}));
    EXPECT_EQ(kinds({{10, 10}}, true), (std::vector<Kind>{Kind::move, Kind::line, Kind::line, Kind::close}));
    EXPECT_EQ(kinds({{0, 40}, {100, 10}}, false), (std::vector<Kind>{Kind::move, Kind::line}));
    EXPECT_EQ(kinds({{0, 40}, {100, 10}}, true),
              (std::vector<Kind>{Kind::move, Kind::line, Kind::line, Kind::line, Kind::close}));
    auto curve = ChartView::LinePath{{{0, 40}, {50, 10}, {100, 30}}, false}.path(rect).elements();
    ASSERT_EQ(curve.size(), 5u);  // a move and two curves per segment
    // Through the midpoint of the first segment and every point, level at each point.
    EXPECT_EQ(curve[1].points[2], (Point{25, 25}));
    EXPECT_EQ(curve[2].points[2], (Point{50, 10}));
    EXPECT_DOUBLE_EQ(curve[2].points[1].y, 10);  // the tangent at the point is horizontal
    EXPECT_EQ(curve[4].points[2], (Point{100, 30}));
    auto area = ChartView::LinePath{{{0, 40}, {50, 10}, {100, 30}}, true}.path(rect).elements();
    EXPECT_EQ(area.front().points[0], (Point{0, 50}));
    EXPECT_EQ(area[area.size() - 2].points[0], (Point{100, 50}));
}

TEST_F(ChartTests, TitlesPushApartAndOnlyWithTheirLines) {
    EXPECT_EQ(ChartView::titlePositions(40, 50, true), (std::pair<double, double>{38, 52}));
    EXPECT_EQ(ChartView::titlePositions(50, 40, true), (std::pair<double, double>{52, 38}));
    EXPECT_EQ(ChartView::titlePositions(30, 30, true), (std::pair<double, double>{37, 23}));
    EXPECT_EQ(ChartView::titlePositions(30, 30, false), (std::pair<double, double>{30, 30}));
    EXPECT_EQ(ChartView::titlePositions(10, 40, true), (std::pair<double, double>{10, 40}));

    // A title key without its line: no title, but the margin stays.
    auto data = week({{1, 5}}, std::nullopt, 5.0, "Average", "Goal");
    auto tree = laidOut(ChartView(data, ChartView::Style{}, ChartView::ChartType::bar(bars())).view(), {200, 100},
                        environment());
    EXPECT_EQ(query::findOne(tree, query::identifier("chart.averageTitle")), nullptr);
    ASSERT_NE(query::findOne(tree, query::identifier("chart.baselineTitle")), nullptr);
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("chart.baselineTitle"))), "Goal");
    EXPECT_NE(query::findOne(tree, query::identifier("chart.baseline")), nullptr);
    EXPECT_EQ(query::findOne(tree, query::identifier("chart.average")), nullptr);
}

TEST_F(ChartTests, AccentedAndRedactedDrawing) {
    auto data = week({{1, 5}, {2, 8}}, 4.0, 6.0, "Average", "Goal");
    ChartView barChart(data, ChartView::Style{}, ChartView::ChartType::bar(bars()));
    auto env = environment("18.0");
    env.widgetRenderingMode = platform::WidgetRenderingMode::accented;
    auto tree = laidOut(barChart.view(), {220, 100}, env);
    // The drawing group of the first leaf under the identifier.
    auto group = [&](const char* identifier) {
        const platform::ResolvedNode* node = query::findOne(tree, query::identifier(identifier));
        while (!node->children.empty()) node = &node->children.front();
        return node->group;
    };
    EXPECT_EQ(group("chart.bar.0"), platform::RenderGroup::accent);
    EXPECT_EQ(group("chart.track.2"), platform::RenderGroup::accent);
    EXPECT_EQ(group("chart.baseline"), platform::RenderGroup::accent);
    EXPECT_EQ(group("chart.baselineTitle"), platform::RenderGroup::accent);
    EXPECT_EQ(group("chart.average"), platform::RenderGroup::standard);
    EXPECT_EQ(group("chart.averageTitle"), platform::RenderGroup::standard);
    EXPECT_EQ(std::get<platform::nodes::Opacity>(
                  query::findOne(tree, query::identifier("chart.xLabels"))->children.at(0).data)
                  .value,
              0.4);

    auto redactedEnv = environment("18.0");
    redactedEnv.redactionReasons = platform::RedactionReasons::privacy;
    auto redacted = laidOut(barChart.view(), {220, 100}, redactedEnv);
    EXPECT_TRUE(query::findAll(redacted, query::identifier("chart.bar.0")).empty());
    EXPECT_EQ(query::findAll(redacted, query::textContaining("Goal")).size(), 1u);

    ChartView::LineViewConfiguration line;
    line.lineColor = platform::Color::rgb24(0x3399FF);
    line.fillGradient = {{platform::Color::rgb24(0x3399FF), 0}, {platform::Color::clear(), 1}};
    auto lineTree =
        laidOut(ChartView(data, ChartView::Style{}, ChartView::ChartType::line(line)).view(), {220, 100}, redactedEnv);
    const auto* drawn = query::findOne(lineTree, query::identifier("chart.line"));
    ASSERT_NE(drawn, nullptr);
    const platform::ResolvedNode* up = drawn;
    double opacity = 1;
    for (; up; up = up->parent)
        if (const auto* o = std::get_if<platform::nodes::Opacity>(&up->data)) opacity *= o->value;
    EXPECT_EQ(opacity, 0);
}

}  // namespace
