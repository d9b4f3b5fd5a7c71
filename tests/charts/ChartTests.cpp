#include <gtest/gtest.h>

#include "platform/charts/Chart.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"

using namespace platform::charts;
namespace query = platform::query;

class ChartTests : public testsupport::PlatformTest {};

TEST_F(ChartTests, BarsRulesAndAxisLabelsSitWhereTheirValuesSay) {
    std::vector<ChartMark> marks;
    const char* days[] = {"1", "2", "3", "4"};
    const double values[] = {30, 60, 0, 120};
    for (int i = 0; i < 4; ++i) {
        BarMark bar;
        bar.x = days[i];
        bar.y = values[i];
        bar.width = 10;
        marks.push_back(bar);
    }
    RuleMark goal;
    goal.y = 90;
    goal.yLabel = "Goal";
    goal.lineStyle.dash = {2};
    marks.push_back(goal);
    AxisMarks y;
    y.values = std::vector<double>{0, 120};
    y.labelWidth = 20;
    y.label = [](double v) { return platform::Text::verbatim(std::to_string(static_cast<int>(v / 60)) + "h"); };
    platform::View chart = Chart(marks).yDomain(0, 120).yAxis(y).view();

    platform::EnvironmentValues env;
    auto tree = platform::resolve(chart, env);
    platform::layout(tree, {220, 120});
    auto frame = [&](const std::string& id) { return query::findOne(tree, query::identifier(id))->frame; };
    // The plot is 200 wide beside the 20-point label column; 4 slots of 50.
    EXPECT_EQ(frame("bar.1").width(), 10);
    EXPECT_DOUBLE_EQ(frame("bar.1").minX(), 20 + 20);
    EXPECT_DOUBLE_EQ(frame("bar.4").height(), 120);
    EXPECT_DOUBLE_EQ(frame("bar.2").height(), 60);
    EXPECT_DOUBLE_EQ(frame("bar.3").height(), 0);
    EXPECT_DOUBLE_EQ(frame("rule.Goal").minY() + frame("rule.Goal").height() / 2, 30);
    EXPECT_DOUBLE_EQ(frame("rule.Goal").width(), 200);
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("axis.y.120"))), "2h");
    EXPECT_EQ(query::shownText(*query::findOne(tree, query::identifier("axis.y.0"))), "0h");
    // The category axis is hidden unless asked for.
    EXPECT_TRUE(query::findAll(tree, query::textContaining("1")).empty());
}
