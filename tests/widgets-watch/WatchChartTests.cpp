#include <gtest/gtest.h>

#include "platform/foundation/Locale.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"
#include "widgets/shell/ChartView.hpp"

namespace {

using dorvane::ChartView;

class WatchChartTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Locale::setCurrent(platform::Locale("en_US"));
    }
    void TearDown() override {
        platform::Locale::setCurrent(std::nullopt);
        PlatformTest::TearDown();
    }
};

ChartView weekChart(bool mondayFirst) {
    ChartView::BarChartViewConfiguration bars;
    bars.barColor = platform::Color::rgb24(0x3399FF);
    bars.barBackgroundColor = platform::Color::white(0.3);
    bars.barSpacing = 4;
    bars.barCornerRadiusPercent = 0.5;
    return ChartView(ChartView::DataSource::week({{"0", 0}, {"2h", 7200}}, 3600.0, 5400.0, {{1, 1800}, {3, 7200}},
                                                 {0, 7200}, mondayFirst),
                     ChartView::Style{}, ChartView::ChartType::bar(bars));
}

TEST_F(WatchChartTests, WeekBuilderTakesTheWatchsWeekStart) {
    auto labels = [](const ChartView& chart) {
        std::string joined;
        for (const auto& label : chart.dataSource.xLabels) joined += label.text;
        return joined;
    };
    EXPECT_EQ(labels(weekChart(true)), "MTWTFSS");
    EXPECT_EQ(labels(weekChart(false)), "SMTWTFS");
    EXPECT_EQ(weekChart(true).dataSource.xPlaceholders, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(weekChart(true).dataSource.hasTitles());
}

TEST_F(WatchChartTests, BarsAndTracksHaveOnlyTheirTopCornersRounded) {
    platform::EnvironmentValues env;
    auto tree = platform::resolve(weekChart(true).view(), env);
    platform::layout(tree, {180, 120});
    auto bars = platform::query::findAll(tree, platform::query::kind("TopRoundedCorner"));
    EXPECT_EQ(bars.size(), 7u);  // two bars, five tracks
    EXPECT_TRUE(platform::query::findAll(tree, platform::query::kind("RoundedRectangle")).empty());

    // The shape's foot is square: its path starts at the bottom-left corner.
    auto path = std::get<platform::nodes::ShapeLeaf>(bars.front()->data).shape.path(platform::Rect(0, 0, 10, 40));
    EXPECT_EQ(path.elements().front().points[0], (platform::Point{0, 40}));
}

}  // namespace
